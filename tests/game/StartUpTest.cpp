// A player launching the game: the first start with its welcome gift, the starts after it, and
// the way from the start scene to the menu.
#include <gtest/gtest.h>

#include "engine/core/Prefs.h"
#include "engine/ui/Widgets.h"
#include "game/engagement/WelcomeGiftPage.h"
#include "game/session/AdManager.h"
#include "tests/support/GameHarness.h"

using engine::Prefs;
using game::AdManager;
using game::WelcomeGiftPage;

namespace {

// Launches the game in stepped time and follows it from the start scene to the menu. Start makes
// the first launch and Relaunch another one over the same stored Prefs, with the log captured
// afresh. Checks on the menu wait step to just before and just after its eight seconds, then read
// the active scene, the objects present, the Prefs and the log. The gift holds this wait back
// until it is claimed, so tests that need the menu on a later start claim it first.
class StartUpTest : public testsupport::GameHarness {
protected:
    static int CountLogged(const std::string& fragment) {
        int n = 0;
        // Adds one for each line that contains the fragment, however often it occurs within that
        // line.
        for (auto& line : engine::Log::Captured()) n += line.text.find(fragment) != std::string::npos;
        return n;
    }
    static bool Showing(const std::string& objectName) { return engine::GameObject::Find(objectName) != nullptr; }
};

TEST_F(StartUpTest, FirstStartStoresTheGiftFlagBeforeOpeningTheGiftAndWaitsThere) {
    std::string flagWhenOpened = "(not opened)";
    // The flag is read at the moment the opening is logged, which proves the order; a look at the
    // end would only show that it was stored at some time. "absent" would mean opened before
    // storing, "(not opened)" that the line never came.
    int listener = engine::Log::AddListener([&](const engine::LogLine& line) {
        if (line.text == "----------- welcomegift open") flagWhenOpened = Prefs::GetString("IsGotWelcomeGift", "absent");
    });
    Start();
    // Well past the eight-second wait, so a menu call missing from the log means that the gift
    // holds it back.
    testsupport::StepSeconds(12);
    // The listener captures a local by reference and must not outlive this test.
    engine::Log::RemoveListener(listener);

    EXPECT_TRUE(Logged("------- LoadFirstScene"));
    EXPECT_EQ(flagWhenOpened, "true");
    EXPECT_EQ(Prefs::GetInt("SessionCount"), 1);
    EXPECT_TRUE(Showing("WelcomeGiftPage"));
    EXPECT_FALSE(Showing("Loading"));
    EXPECT_FALSE(Logged("CallToOpenMenuScene"));
    EXPECT_EQ(ActiveScene(), "Start");
    // The controller renamed its object and survives loads from here on.
    EXPECT_TRUE(Showing("AdManager"));
}

TEST_F(StartUpTest, LaterStartSkipsTheGiftAndOpensTheMenuAfterEightSeconds) {
    Start();
    testsupport::StepSeconds(1);
    // An unclaimed gift would be offered again after the relaunch and keep the menu from opening.
    ASSERT_TRUE(Press("ClaimBtn"));
    Relaunch();
    testsupport::StepFrames(1);
    EXPECT_EQ(Prefs::GetInt("SessionCount"), 2);

    // Together with the frame above this is just under eight seconds; the 0.2 s further down
    // crosses the limit.
    testsupport::StepSeconds(7.9);
    EXPECT_FALSE(Showing("WelcomeGiftPage"));
    EXPECT_TRUE(Showing("Loading")) << "the overlay covers the wait for the menu";
    EXPECT_FALSE(Logged("CallToOpenMenuScene"));

    testsupport::StepSeconds(0.2);
    EXPECT_TRUE(Logged("-------- CallToOpenMenuScene IsFromXml="));
    EXPECT_EQ(ActiveScene(), "MenuScene");
    EXPECT_EQ(engine::SceneManager::GetActiveScene()->buildIndex(), 1);
    EXPECT_TRUE(AdManager::instance->IsMenuLoaded);
    EXPECT_FALSE(Showing("Loading"));
    EXPECT_TRUE(Showing("AdManager")) << "the session controller outlives the start scene";
}

TEST_F(StartUpTest, EveryLaunchCountsOneSession) {
    EXPECT_EQ(Prefs::GetInt("SessionCount"), 0);
    Start();
    testsupport::StepFrames(1);
    for (int launch = 2; launch <= 4; ++launch) {
        Relaunch();
        testsupport::StepFrames(1);
        EXPECT_EQ(Prefs::GetInt("SessionCount"), launch);
        // The controller's field runs one behind the stored count: on the second launch Prefs
        // holds 2 and the field 1.
        EXPECT_EQ(AdManager::instance->SessionCount, launch - 1);
    }
}

TEST_F(StartUpTest, ClaimingTheGiftCreditsItOnceAndTheMenuFollowsTheWait) {
    Start();
    testsupport::StepSeconds(1);
    // Fetched before the press, because afterwards the button can no longer be found by name.
    auto* claim = WelcomeGiftPage::instance->ClaimBtn.Get();
    ASSERT_TRUE(Press("ClaimBtn"));

    EXPECT_EQ(Prefs::GetInt("TotalCoins"), 500);
    EXPECT_FALSE(claim->interactable);
    EXPECT_FALSE(Showing("WelcomeGiftPage"));
    EXPECT_FALSE(Press("ClaimBtn")) << "the claimed gift's button is gone";
    // Logged once at the start and again by the claim, which begins the wait for the menu.
    EXPECT_EQ(CountLogged("------- LoadFirstScene"), 2);

    // The eight seconds count from the claim: almost nine have passed since the launch here, and
    // the start scene is still active.
    testsupport::StepSeconds(7.9);
    EXPECT_EQ(ActiveScene(), "Start");
    testsupport::StepSeconds(0.2);
    EXPECT_EQ(ActiveScene(), "MenuScene");
    EXPECT_EQ(Prefs::GetInt("TotalCoins"), 500);
    // The menu's first start writes the remaining first-run values.
    EXPECT_EQ(Prefs::GetInt("UnlockedLevels"), 1);
    EXPECT_EQ(Prefs::GetString("CarsUnlocked"), "1000000000");
}

TEST_F(StartUpTest, AGiftNotClaimedIsOfferedAgainAtTheNextStart) {
    // The first session ends on the gift page, before "Claim".
    Start();
    testsupport::StepSeconds(2);
    ASSERT_TRUE(Showing("WelcomeGiftPage"));
    Relaunch();
    // Longer than the wait for the menu, so still being in the start scene shows that the gift is
    // holding it back again.
    testsupport::StepSeconds(9);
    EXPECT_TRUE(Showing("WelcomeGiftPage"));
    EXPECT_EQ(ActiveScene(), "Start");
    EXPECT_EQ(Prefs::GetString("IsGotWelcomeGift"), "true") << "the key still means the gift was offered";
    ASSERT_TRUE(Press("ClaimBtn"));
    EXPECT_EQ(Prefs::GetInt("TotalCoins"), 500);
    // Offered and claimed are separate keys; only this one records that the player took the coins.
    EXPECT_EQ(Prefs::GetString("WelcomeGiftClaimed"), "true");

    Relaunch();
    testsupport::StepSeconds(9);
    EXPECT_FALSE(Logged("welcomegift open"));
    EXPECT_EQ(ActiveScene(), "MenuScene");
    EXPECT_EQ(Prefs::GetInt("TotalCoins"), 500);
}

TEST_F(StartUpTest, AStoreFromBeforeClaimsWereRecordedKeepsItsClaimedGift) {
    // Only the offered flag and some coins are stored, without the claimed key; such a player must
    // not be given the gift a second time.
    Prefs::SetString("IsGotWelcomeGift", "true");
    Prefs::SetInt("TotalCoins", 700);
    Start();
    testsupport::StepSeconds(9);
    EXPECT_FALSE(Logged("welcomegift open"));
    EXPECT_EQ(ActiveScene(), "MenuScene");
}

TEST_F(StartUpTest, OnlyTheFirstOfTwoMenuRoutinesLoadsTheMenu) {
    Start();
    testsupport::StepSeconds(1);
    ASSERT_TRUE(Press("ClaimBtn"));
    Relaunch();
    testsupport::StepFrames(1);
    // As the menu-ad picture arriving after three seconds would do.
    testsupport::StepSeconds(3);
    // Starts a second routine with no wait while the first, begun at launch, still has about five
    // seconds to run.
    AdManager::instance->StartCoroutine(AdManager::instance->OpenMenuScene(0, true));
    testsupport::StepFrames(2);
    EXPECT_EQ(ActiveScene(), "MenuScene");
    EXPECT_TRUE(Logged("-------- CallToOpenMenuScene IsFromXml=true"));

    // Three and six seconds take the first routine past its eight, yet the menu call is still
    // logged only once.
    testsupport::StepSeconds(6);
    EXPECT_EQ(CountLogged("CallToOpenMenuScene"), 1);
    EXPECT_EQ(CountLogged("OnSceneLoaded"), 2) << "start scene and one menu load";
}

TEST_F(StartUpTest, SceneLoadedHandlerLeavesWithTheController) {
    Start();
    testsupport::StepFrames(1);
    // Other listeners may be registered too, so the test compares with this count and not with a
    // fixed number.
    size_t listeners = engine::SceneManager::sceneLoaded.Count();
    AdManager::instance->SetEnabled(false);
    EXPECT_EQ(engine::SceneManager::sceneLoaded.Count(), listeners - 1);
    AdManager::instance->SetEnabled(true);
    EXPECT_EQ(engine::SceneManager::sceneLoaded.Count(), listeners);
}

TEST_F(StartUpTest, ScenesStartedOnTheirOwnRunWithoutTheSessionController) {
    for (const char* scene : {"MenuScene", "LevelsSelection", "Playarea"}) {
        SCOPED_TRACE(scene);
        Relaunch(scene);
        testsupport::StepSeconds(1);
        // Only the start scene brings the controller, so code in the other scenes has to cope with
        // an empty instance.
        EXPECT_FALSE(AdManager::instance);
        EXPECT_EQ(ActiveScene(), scene);
    }
}

TEST_F(StartUpTest, PagesChangeSceneThroughTheLoadingPage) {
    Start("MenuScene");
    testsupport::StepFrames(1);
    ASSERT_TRUE(Press("PlayBtn"));
    // The page leaves its target here and opens LoadingScene, which then moves on to it; 2.5 s is
    // enough for that.
    EXPECT_EQ(game::GameEnums::SceneToLoad, "LevelsSelection");
    EXPECT_EQ(ActiveScene(), "LoadingScene");
    testsupport::StepSeconds(2.5);
    EXPECT_EQ(ActiveScene(), "LevelsSelection");
    ASSERT_TRUE(Press("BackBtn"));
    EXPECT_EQ(ActiveScene(), "MenuScene") << "the vehicle page's back button goes straight to the menu";
}

}  // namespace

namespace {

TEST_F(StartUpTest, GiftPanelSlidesInFromAboveOnOpening) {
    Start();
    testsupport::StepFrames(1);
    engine::GameObject* panel = WelcomeGiftPage::instance->PopUp.Get();
    ASSERT_NE(panel, nullptr);
    EXPECT_NEAR(panel->transform->LocalPosition().y, 1000, 1e-3) << "the entrance starts high above";
    testsupport::StepSeconds(0.2);
    float midway = panel->transform->LocalPosition().y;
    EXPECT_LT(midway, 1000);
    // Half a second in all, past the end of the 0.4 s slide, so the panel must be at rest at zero.
    testsupport::StepSeconds(0.3);
    EXPECT_NEAR(panel->transform->LocalPosition().y, 0, 1e-3) << "in place after 0.4 s";
}

}  // namespace
