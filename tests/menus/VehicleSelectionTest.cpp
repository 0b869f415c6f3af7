// A player on the vehicle page: browsing the trucks to either end, buying with just enough and
// with one coin too few, selecting, the truck remembered within a run, and sharing to unlock.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Transform.h"
#include "game/menus/TruckLineup.h"
#include "tests/menus/MenuFixture.h"

using engine::Prefs;
using game::CarSelectionHandler;

namespace {

// Walks the vehicle page as a player would, pressing its buttons and then comparing what shows
// with the stored coins and ownership flags. Most tests come in through OpenVehiclePage, which
// prepares the preferences and brings up the scene; the ones about moving between scenes launch
// the game and go through the menu. The index of the shown truck is static, so it outlives the
// page, while the flags and coins live in the preferences. A test that wants a certain start has
// to set these before the page comes up.
class VehicleSelectionTest : public menutest::MenuFixture {
protected:
    void TearDown() override {
        // The lineup's source is static, so a lineup set by one test would reach the next one. The
        // empty source puts the usual trucks back.
        game::TruckLineup::SetSource({});
        MenuFixture::TearDown();
    }
    // Each character of owned is one truck, counted from the left, with 1 for owned; the default
    // owns just truck 0. Coins and flags are written before the frames are stepped, so the page
    // comes up showing them.
    void OpenVehiclePage(int coins, const std::string& owned = "1000000000") {
        Start("LevelsSelection");
        Installed(coins);
        Prefs::SetString("CarsUnlocked", owned);
        testsupport::StepFrames(2);
        ASSERT_TRUE(CarSelectionHandler::instance);
    }
    /// The trucks of the page that are on show.
    static std::vector<int> ShownTrucks() {
        std::vector<int> shown;
        for (size_t i = 0; i < Cars().carArray.size(); ++i)
            if (Cars().carArray[i]->activeSelf()) shown.push_back(static_cast<int>(i));
        return shown;
    }
    static std::string PriceText() { return TextOf(Cars().CarPriceText.Get()); }
    // Goes forward only: from truck 0, BrowseTo(4) presses four times, and an index at or before
    // the shown truck presses nothing. A failed press returns from this helper, so the loop cannot
    // spin for ever on a missing button.
    void BrowseTo(int index) {
        while (CarSelectionHandler::carIndex < index) ASSERT_TRUE(Press("NextBtn"));
    }
};

TEST_F(VehicleSelectionTest, FreshInstallShowsTheStarterWithSelectAndTheNextTruckWithItsPrice) {
    OpenVehiclePage(0);
    ASSERT_EQ(Cars().carArray.size(), 10u) << "one display truck per stored flag";
    EXPECT_EQ(ShownTrucks(), std::vector<int>{0});
    EXPECT_TRUE(Showing("SelectBtn"));
    EXPECT_FALSE(Showing("BuyBtn"));
    EXPECT_FALSE(Showing("PrevBtn"));
    EXPECT_TRUE(Showing("NextBtn"));
    EXPECT_EQ(Cars().coinsText->text, "0");

    ASSERT_TRUE(Press("NextBtn"));
    EXPECT_EQ(CarSelectionHandler::carIndex, 1);
    EXPECT_EQ(ShownTrucks(), std::vector<int>{1});
    EXPECT_TRUE(Showing("BuyBtn"));
    EXPECT_FALSE(Showing("SelectBtn"));
    EXPECT_TRUE(Showing("PriceTag")) << "a locked truck's price shows beside the balance";
    EXPECT_TRUE(Showing("CoinsTag"));
    EXPECT_EQ(PriceText(), std::to_string(Cars().CarPrice[1]));
    EXPECT_GT(Cars().CarPrice[1], 0);
    EXPECT_TRUE(Showing("PrevBtn"));
}

TEST_F(VehicleSelectionTest, BrowsingStopsAtTheLastTruckAndAtTheFirst) {
    OpenVehiclePage(0);
    // The browsing loops below end when Press fails because the button is gone. The assertion
    // inside each one stops it if the index ever leaves the range, so an error there cannot hang
    // the test.
    const int last = Cars().LastIndex();
    while (Press("NextBtn")) ASSERT_LE(CarSelectionHandler::carIndex, last);
    EXPECT_EQ(CarSelectionHandler::carIndex, last);
    EXPECT_EQ(ShownTrucks(), std::vector<int>{last});
    EXPECT_FALSE(Showing("NextBtn"));
    Cars().NextBtnClicked();  // even called directly, it goes no further
    EXPECT_EQ(CarSelectionHandler::carIndex, last);

    while (Press("PrevBtn")) ASSERT_GE(CarSelectionHandler::carIndex, 0);
    EXPECT_EQ(CarSelectionHandler::carIndex, 0);
    EXPECT_EQ(ShownTrucks(), std::vector<int>{0});
    EXPECT_FALSE(Showing("PrevBtn"));
    EXPECT_TRUE(Showing("NextBtn"));
    EXPECT_EQ(PriceText(), std::to_string(Cars().CarPrice[0])) << "browsing shows the price of owned trucks too";
}

TEST_F(VehicleSelectionTest, BuyingTakesThePriceOnlyWhenThereAreEnoughCoins) {
    struct Case {
        // Coins held minus the price, which is also what must be left after a purchase: 0 is
        // exactly enough, -1 is one coin short and 250 leaves 250.
        int coinsOverPrice;
        bool bought;
    };
    for (Case c : {Case{0, true}, Case{-1, false}, Case{250, true}}) {
        SCOPED_TRACE(c.coinsOverPrice);
        // A bought truck and the remembered index would carry over to the next case. The relaunch
        // puts the index back to 0, so that one press of NextBtn lands on truck 1 again.
        Relaunch("LevelsSelection");
        Installed(0);
        Prefs::SetString("CarsUnlocked", "1000000000");
        testsupport::StepFrames(2);
        const int price = Cars().CarPrice[1];
        // Written once the page is up, because the price is read from the page. The purchase must
        // therefore go by the stored coins at the moment of the press, not by the zero the page
        // came up with.
        Prefs::SetInt("TotalCoins", price + c.coinsOverPrice);
        ASSERT_TRUE(Press("NextBtn"));
        engine::Log::ClearCaptured();
        ASSERT_TRUE(Press("BuyBtn"));
        EXPECT_TRUE(Logged("index1"));
        if (c.bought) {
            EXPECT_EQ(Prefs::GetInt("TotalCoins"), c.coinsOverPrice);
            EXPECT_EQ(Prefs::GetString("CarsUnlocked"), "1100000000");
            EXPECT_EQ(Cars().vehicleBoughtString, "1100000000");
            EXPECT_TRUE(Logged("array in buy::1100000000"));
            EXPECT_TRUE(Showing("SelectBtn"));
            EXPECT_FALSE(Showing("BuyBtn"));
            EXPECT_EQ(Cars().coinsText->text, std::to_string(c.coinsOverPrice));
        } else {
            EXPECT_TRUE(Logged("show store here"));
            // The refused case holds price + -1 coins, and all of them must still be there.
            EXPECT_EQ(Prefs::GetInt("TotalCoins"), price - 1);
            EXPECT_EQ(Prefs::GetString("CarsUnlocked"), "1000000000");
            EXPECT_TRUE(Showing("BuyBtn"));
            EXPECT_FALSE(Showing("SelectBtn"));
        }
    }
}

TEST_F(VehicleSelectionTest, BuyingAFurtherTruckChangesOnlyItsOwnFlag) {
    // Trucks 0 and 1 are owned and truck 4 is bought, so only the fifth character may turn to 1.
    OpenVehiclePage(1000000, "1100000000");
    BrowseTo(4);
    ASSERT_TRUE(Press("BuyBtn"));
    EXPECT_EQ(Prefs::GetString("CarsUnlocked"), "1100100000");
    EXPECT_EQ(Prefs::GetInt("TotalCoins"), 1000000 - Cars().CarPrice[4]);
    // The level page, shown next, has the new balance too.
    ASSERT_TRUE(Press("SelectBtn"));
    EXPECT_EQ(Levels().TotalCoinsText->text, std::to_string(1000000 - Cars().CarPrice[4]));
}

TEST_F(VehicleSelectionTest, SelectOpensTheLevelPageAndAnnouncesIt) {
    LaunchToMenu();
    PlayToSelection();
    // Counted rather than just looked for, so that a page announcing itself twice fails too.
    EXPECT_EQ(CountLogged("----- RunActions pageType=Upgrade"), 1) << "the vehicle page announced itself";
    ASSERT_TRUE(Press("SelectBtn"));
    EXPECT_FALSE(Showing("CarSelectionPage"));
    EXPECT_TRUE(Showing("LevelSelectionPage"));
    EXPECT_EQ(CountLogged("----- RunActions pageType=LvlSelection"), 1);
}

TEST_F(VehicleSelectionTest, TheTruckIsRememberedWithinARunAndForgottenByARestart) {
    LaunchToMenu();
    // Written in the menu, before the vehicle page comes up. Truck 3 is among the four owned,
    // which is why SelectBtn is expected on the return.
    Prefs::SetString("CarsUnlocked", "1111000000");
    PlayToSelection();
    BrowseTo(3);
    ASSERT_TRUE(Press("BackBtn"));
    EXPECT_EQ(ActiveScene(), "MenuScene") << "straight to the menu, without the loading page";

    PlayToSelection();
    EXPECT_EQ(CarSelectionHandler::carIndex, 3);
    EXPECT_EQ(ShownTrucks(), std::vector<int>{3});
    EXPECT_TRUE(Showing("SelectBtn"));
    EXPECT_TRUE(Showing("PrevBtn"));
    EXPECT_TRUE(Showing("NextBtn"));

    // Stands for closing and reopening the game: the index is kept in memory only, so it starts at
    // 0 again.
    Relaunch("LevelsSelection");
    testsupport::StepFrames(2);
    EXPECT_EQ(CarSelectionHandler::carIndex, 0);
    EXPECT_EQ(ShownTrucks(), std::vector<int>{0});
}

TEST_F(VehicleSelectionTest, ARememberedLastTruckCannotBeBrowsedPast) {
    // Set before the scene starts, so that the page comes up on the last of its ten trucks instead
    // of being browsed there.
    CarSelectionHandler::carIndex = 9;
    OpenVehiclePage(0);
    EXPECT_EQ(ShownTrucks(), std::vector<int>{9});
    EXPECT_FALSE(Showing("NextBtn"));
    EXPECT_TRUE(Showing("PrevBtn"));
    EXPECT_TRUE(Showing("BuyBtn"));
    EXPECT_EQ(PriceText(), std::to_string(Cars().CarPrice[9]));
}

TEST_F(VehicleSelectionTest, SharingUnlocksTruckOneTwoSecondsLater) {
    OpenVehiclePage(0);
    EXPECT_FALSE(Showing("ShareToUnlockCarBtn")) << "offered for truck 1 only";
    ASSERT_TRUE(Press("NextBtn"));
    ASSERT_TRUE(Press("ShareToUnlockCarBtn"));
    EXPECT_TRUE(Logged("Share to unlock btn clicked."));
    // The two steps close in on the two-second wait: at 1.9 s the truck is still locked, and at
    // 2.1 s it is unlocked.
    testsupport::StepSeconds(1.9);
    EXPECT_EQ(Prefs::GetString("CarsUnlocked"), "1000000000");
    EXPECT_FALSE(Showing("ShareToUnlockCarBtn")) << "hidden while the share is under way";

    testsupport::StepSeconds(0.2);
    EXPECT_EQ(Prefs::GetString("CarsUnlocked"), "1100000000");
    EXPECT_EQ(Prefs::GetInt("ShareToUnlock"), 1);
    EXPECT_TRUE(Showing("SelectBtn"));
    EXPECT_FALSE(Showing("BuyBtn"));
    EXPECT_FALSE(Showing("ShareToUnlockCarBtn"));
    EXPECT_EQ(Prefs::GetInt("TotalCoins"), 0) << "sharing costs nothing";

    ASSERT_TRUE(Press("NextBtn"));
    EXPECT_FALSE(Showing("ShareToUnlockCarBtn"));
}

TEST_F(VehicleSelectionTest, AShareFinishingAfterBrowsingOnLeavesTheShownTruckLocked) {
    OpenVehiclePage(0);
    ASSERT_TRUE(Press("NextBtn"));
    ASSERT_TRUE(Press("ShareToUnlockCarBtn"));
    // Moves on to truck 2 while the share for truck 1 is still waiting. The unlock must go to the
    // truck it was started for, not to the one on show when it ends.
    ASSERT_TRUE(Press("NextBtn"));
    testsupport::StepSeconds(2.1);
    EXPECT_EQ(Prefs::GetString("CarsUnlocked"), "1100000000");
    EXPECT_EQ(CarSelectionHandler::carIndex, 2);
    EXPECT_TRUE(Showing("BuyBtn")) << "truck 2 is still for sale";
    EXPECT_FALSE(Showing("SelectBtn"));
}

TEST_F(VehicleSelectionTest, StoreOpensFromTheVehiclePage) {
    OpenVehiclePage(0);
    ASSERT_TRUE(Press("StoreBtn"));
    // The value by which the store's back button finds its way to the vehicle page.
    EXPECT_EQ(Levels().storeVal, 2);
    EXPECT_TRUE(Showing("StorePage"));
    EXPECT_FALSE(Showing("CarSelectionPage"));
}

TEST_F(VehicleSelectionTest, TheShownTruckTurnsOnItsTurntable) {
    OpenVehiclePage(0);
    engine::Transform* truck = Cars().carArray[0]->transform;
    engine::Vec3 before = truck->Forward();
    testsupport::StepFrames(60);
    engine::Vec3 after = truck->Forward();
    // Forward has length 1, so a distance of 0.3 between the two directions means a turn of about
    // 17 degrees.
    EXPECT_GT(glm::length(after - before), 0.3f) << "a second of turning";
    EXPECT_NEAR(after.y, 0, 1e-4) << "about its upright axis";
}

TEST_F(VehicleSelectionTest, ALineupLongerThanTheTruckFlagsIsCutToTen) {
    // Twelve trucks priced 0 to 1100, two more than there are flags. The source is set before the
    // page is opened, since the page builds its trucks from it; the first ten must stay, in order,
    // with prices 0 to 900.
    game::TruckLineup::SetSource([] {
        std::vector<game::ShowroomTruck> trucks;
        for (int i = 0; i < 12; ++i)
            trucks.push_back({"Truck " + std::to_string(i), 100 * i, [](engine::Scene& scene) { return scene.CreateObject("Model"); }});
        return trucks;
    });
    OpenVehiclePage(0);
    EXPECT_EQ(Cars().carArray.size(), 10u);
    EXPECT_EQ(Cars().CarPrice, (std::vector<int>{0, 100, 200, 300, 400, 500, 600, 700, 800, 900}));
    BrowseTo(9);
    EXPECT_FALSE(Showing("NextBtn"));
    EXPECT_EQ(TextOf(Object("TruckName")), "Truck 9");
    // The count shown to the player starts at 1, so index 9 reads as 10.
    EXPECT_EQ(TextOf(Object("TruckCount")), "10 / 10");
}

}  // namespace
