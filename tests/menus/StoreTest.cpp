// A player in the store: back to whichever page opened it, the balance, and one offer at a time
// drawing the eye, the next one at each opening.
#include <gtest/gtest.h>

#include "engine/core/Transform.h"
#include "game/menus/OfferPulse.h"
#include "tests/menus/MenuFixture.h"

using engine::Prefs;
using game::StoreHandler;

namespace {

// Presses the store's buttons and checks which pages show, what the balance reads and which
// animated element is playing. SetUp brings up the LevelsSelection scene with 777 coins stored, so
// the tests share one known start. Store and Playing look the live component up at each call, so
// neither works before the scene is up. No test restarts the scene halfway, so each opening of the
// store carries on from the state the last one left.
class StoreTest : public menutest::MenuFixture {
protected:
    void SetUp() override {
        MenuFixture::SetUp();
        Start("LevelsSelection");
        Installed(0);
        // Comes after Installed, which sets a balance of its own, and before the frames that let
        // the page come up.
        Prefs::SetInt("TotalCoins", 777);
        testsupport::StepFrames(2);
    }
    static StoreHandler& Store() { return *Cars().StorePage->GetComponent<StoreHandler>(); }
    /// Indices of the store's animated elements that are playing.
    static std::vector<int> Playing() {
        std::vector<int> playing;
        for (size_t i = 0; i < Store().Anims.size(); ++i)
            if (Store().Anims[i]->isActiveAndEnabled()) playing.push_back(static_cast<int>(i));
        return playing;
    }
};

TEST_F(StoreTest, BackReturnsToThePageThatOpenedTheStore) {
    struct Case {
        bool fromLevelPage;
        const char* opener;
    };
    // The cases share one scene. The third repeats the first to show that the opener is noted
    // afresh at each opening and does not stay on the level page.
    for (Case c : {Case{false, "CarSelectionPage"}, Case{true, "LevelSelectionPage"}, Case{false, "CarSelectionPage"}}) {
        SCOPED_TRACE(c.opener);
        if (c.fromLevelPage) {
            ASSERT_TRUE(Press("SelectBtn"));
        }
        ASSERT_TRUE(Press("StoreBtn"));
        EXPECT_FALSE(Showing(c.opener));
        ASSERT_TRUE(Press("BackBtn"));
        EXPECT_FALSE(Showing("StorePage"));
        EXPECT_TRUE(Showing(c.opener));
        if (c.fromLevelPage) {
            ASSERT_TRUE(Press("BackBtn"));  // on to the vehicle page for the next case
        }
    }
}

TEST_F(StoreTest, BackDoesNothingWhenNoPageIsNamedAsTheOpener) {
    ASSERT_TRUE(Press("StoreBtn"));
    // The vehicle page sets 2 here when it opens the store. With 0 neither page is named, so the
    // store must stay up rather than leave an empty screen.
    Levels().storeVal = 0;
    ASSERT_TRUE(Press("BackBtn"));
    EXPECT_TRUE(Showing("StorePage"));
    EXPECT_FALSE(Showing("CarSelectionPage"));
    EXPECT_FALSE(Showing("LevelSelectionPage"));
}

TEST_F(StoreTest, ShowsTheBalanceAndItsOtherButtonsStayOnThePage) {
    ASSERT_TRUE(Press("StoreBtn"));
    EXPECT_EQ(TextOf(Store().TotalCoinsText.Get()), "777");
    for (const char* button : {"GetCoinsBtn", "FreeGiftBtn", "MoreGamesBtn"}) {
        SCOPED_TRACE(button);
        ASSERT_TRUE(Press(button));
        EXPECT_TRUE(Showing("StorePage"));
    }
    EXPECT_TRUE(Logged("More games btn is clicked"));
    // Read after all three presses, so a change made by one of them would show.
    EXPECT_EQ(Prefs::GetInt("TotalCoins"), 777);
}

TEST_F(StoreTest, EachOpeningAnimatesTheNextElementInTurn) {
    ASSERT_EQ(Store().Anims.size(), 3u);
    // The fourth opening wraps from 2 back to 0.
    for (int expected : {0, 1, 2, 0}) {
        SCOPED_TRACE(expected);
        // The first and fourth openings log the same text, so an old line left in the capture
        // could pass for the new one.
        engine::Log::ClearCaptured();
        ASSERT_TRUE(Press("StoreBtn"));
        EXPECT_TRUE(Logged(std::to_string(expected) + "RandNO"));
        EXPECT_EQ(Playing(), std::vector<int>{expected});

        // The playing element swells; the others rest at their size.
        testsupport::StepFrames(30);
        for (int i = 0; i < 3; ++i) {
            float scale = Store().Anims[i]->transform->LocalScale().x;
            if (i == expected) EXPECT_GT(scale, 1.02f);
            else EXPECT_EQ(scale, 1.0f);
        }
        ASSERT_TRUE(Press("BackBtn"));
        EXPECT_EQ(Store().Anims[expected]->transform->LocalScale().x, 1.0f) << "at rest again once the store is closed";
    }
}

}  // namespace
