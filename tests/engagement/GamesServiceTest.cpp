// The games service through the game: sign-in across runs, achievements of listed levels, scores,
// what is dropped while signed out, and the service's own screens.
#include <gtest/gtest.h>

#include "engine/ui/Widgets.h"
#include "game/engagement/PlayServicesController.h"
#include "tests/engagement/EngagementFixture.h"

using engine::Prefs;
using game::GamesServiceIds;
using game::PlayServicesController;

namespace {

// Plays the games service through the real menu, dialogs and session, then reads the result from
// the local service, the prefs and the captured log. A test first goes to the menu with
// LaunchToMenu or SignInAtFirstMenu, because the fixture's `session` is set only there.
// RelaunchToMenu installs a new service on the same store with nobody signed in, and points
// `games` and `session` at the new run's objects. What holds after a relaunch therefore comes from
// disk or from a fresh sign-in, not from memory.
class GamesServiceTest : public testsupport::EngagementFixture {
protected:
    // Keeps the service's own listing order, not the order of unlocking, so tests can compare
    // against a fixed list. It reads `games` on each call and so follows a relaunch.
    std::vector<std::string> Unlocked() const {
        std::vector<std::string> ids;
        for (const auto& a : games->Achievements())
            if (a.unlocked) ids.push_back(a.id);
        return ids;
    }
    // A failed ASSERT here leaves only this helper; the calling test still runs on.
    void SignInAtFirstMenu() {
        LaunchToMenu();
        ASSERT_TRUE(Press("SignInAcceptBtn"));
    }
};

TEST_F(GamesServiceTest, TheFirstMenuAsksUntilAcceptedAndLaterRunsSignInSilently) {
    LaunchToMenu();
    EXPECT_TRUE(Logged("----------------CheckAutoSignIn 222222222"));
    ASSERT_TRUE(Showing("SignInDialog"));
    ASSERT_TRUE(Press("SignInCancelBtn"));
    EXPECT_FALSE(Showing("SignInDialog"));
    EXPECT_FALSE(Prefs::HasKey("IsGoogleAuthenticate"));
    EXPECT_FALSE(games->IsAuthenticated());

    RelaunchToMenu();
    ASSERT_TRUE(Showing("SignInDialog")) << "cancelled: the next run asks again";
    ASSERT_TRUE(Press("SignInAcceptBtn"));
    EXPECT_TRUE(Logged(" Signed in!"));
    EXPECT_EQ(Prefs::GetString("IsGoogleAuthenticate"), "true");

    // Back to the menu in the same run: no second attempt.
    engine::Log::ClearCaptured();
    // The log was cleared just before, so the check below sees only this second menu visit and not
    // the launch's own lines.
    session->RunActions(game::AdManager::PageType::Menu, 1, 0);
    EXPECT_FALSE(Logged("CheckAutoSignIn"));

    // The accepted sign-in survives only as the stored "true", since the new service starts signed
    // out. The log was cleared after the earlier sign-in, so " Signed in!" must come from this
    // run.
    RelaunchToMenu();
    EXPECT_FALSE(Showing("SignInDialog"));
    EXPECT_TRUE(Logged("------------ Google Authenticating in background"));
    EXPECT_TRUE(Logged(" Signed in!"));
    EXPECT_TRUE(games->IsAuthenticated());
}

TEST_F(GamesServiceTest, ListedLevelsUnlockTheAchievementOfTheirFirstPosition) {
    SignInAtFirstMenu();
    // The position in the list picks the achievement: 5 at index 0 gives achievement_1, 10 at
    // index 1 gives achievement_2. The search stops at the first match, so the 10 at index 3 has
    // no effect.
    PlayServicesController::instance->UnlockAchievementsInLvls = {5, 10, 15, 10};
    struct Case { int level; std::vector<std::string> unlockedAfter; };
    const std::vector<Case> cases{{7, {}},
                                  {10, {GamesServiceIds::achievement_2}},
                                  {5, {GamesServiceIds::achievement_1, GamesServiceIds::achievement_2}},
                                  {15, {GamesServiceIds::achievement_1, GamesServiceIds::achievement_2, GamesServiceIds::achievement_3}}};
    // The cases share one session, so each row lists everything unlocked so far and their order
    // matters.
    for (const Case& c : cases) {
        session->UnlockAchievements(c.level);
        EXPECT_EQ(Unlocked(), c.unlockedAfter) << "level " << c.level;
    }
    EXPECT_TRUE(Logged("--------------- CheckUnlockAchievement 22222222 indx=1"));
    EXPECT_TRUE(Logged("Achievement unlockedTrue"));
    EXPECT_FALSE(Logged("indx=3")) << "level 10's second listing is never reached";
}

TEST_F(GamesServiceTest, ALevelCompleteReportsItsAchievementAndTheCoinTotal) {
    SignInAtFirstMenu();
    session->RunActions(game::AdManager::PageType::LC, 5, 3450);
    EXPECT_EQ(Unlocked(), std::vector<std::string>{GamesServiceIds::achievement_1});
    auto best = games->Best(GamesServiceIds::leaderboard_best_score);
    ASSERT_EQ(best.size(), 1u);
    EXPECT_EQ(best[0].score, 3450);
    EXPECT_TRUE(Logged("Score submitted to LBTrue"));
}

TEST_F(GamesServiceTest, SignedOutReportsAreDroppedAndNeverSentLater) {
    LaunchToMenu();
    ASSERT_TRUE(Press("SignInCancelBtn"));
    session->UnlockAchievements(5);
    session->SubmitScore(900);
    RelaunchToMenu();
    ASSERT_TRUE(Press("SignInAcceptBtn"));
    // Gives a report that had been queued some frames to arrive, so the empty results mean dropped
    // and not merely late.
    testsupport::StepFrames(5);
    EXPECT_TRUE(Unlocked().empty());
    EXPECT_TRUE(games->Best(GamesServiceIds::leaderboard_best_score).empty());
}

TEST_F(GamesServiceTest, TheScreensNeedASignInAndThenShowWhatTheServiceKeeps) {
    LaunchToMenu();
    ASSERT_TRUE(Press("SignInCancelBtn"));
    ASSERT_TRUE(Press("AchievementBtn"));
    EXPECT_TRUE(Logged("Cannot show Achievements, not logged in"));
    EXPECT_FALSE(Showing("AchievementsScreen"));
    ASSERT_TRUE(Showing("SignInDialog")) << "a tap while signed out asks to sign in instead";
    ASSERT_TRUE(Press("SignInAcceptBtn"));

    session->UnlockAchievements(10);
    // The lower score goes in first, so a first row of 4800 shows ranking by score and not by
    // arrival.
    session->SubmitScore(1200);
    session->SubmitScore(4800);
    ASSERT_TRUE(Press("AchievementBtn"));
    EXPECT_TRUE(Logged("--- Show Achievements click"));
    ASSERT_TRUE(Showing("AchievementsScreen"));
    auto* second = engine::GameObject::Find("AchievementsScreen")->transform->Find("PopUp/Row2");
    ASSERT_NE(second, nullptr);
    // rfind with position 0 matches only at the start, so the rest of the row's text is left open.
    EXPECT_EQ(second->gameObject->GetComponent<engine::Text>()->text.rfind("[x] Raptor Wrangler", 0), 0u);
    ASSERT_TRUE(Press("AchievementsCloseBtn"));

    ASSERT_TRUE(Press("LeaderboardBtn"));
    ASSERT_TRUE(Showing("LeaderboardScreen"));
    auto* top = engine::GameObject::Find("LeaderboardScreen")->transform->Find("PopUp/Row1");
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->gameObject->GetComponent<engine::Text>()->text.rfind("1.  4800", 0), 0u);
}

}  // namespace
