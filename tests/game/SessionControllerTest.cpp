// What pages may rely on when they call the session controller.
#include <gtest/gtest.h>

#include "engine/core/Prefs.h"
#include "game/ads/CallbacksController.h"
#include "game/session/AdManager.h"
#include "tests/support/GameHarness.h"

using engine::Prefs;
using game::AdManager;

namespace {

// Calls the session controller the way pages do and checks what comes back through its fields, the
// stored Prefs and the captured log. SetUp stores the gift flag, starts the game and steps one
// frame, after which AdManager::instance is set and kept in ads for the tests.
class SessionControllerTest : public testsupport::GameHarness {
protected:
    void SetUp() override {
        GameHarness::SetUp();
        Prefs::SetString("IsGotWelcomeGift", "true");
        Start();
        testsupport::StepFrames(1);
        ads = AdManager::instance.Get();
        // A fatal failure in SetUp makes gtest skip the test body, so the tests use ads without
        // checking it again.
        ASSERT_NE(ads, nullptr);
    }
    AdManager* ads = nullptr;
};

TEST_F(SessionControllerTest, WakingSetsTheFirstIntervalAndTheMenuAdDocument) {
    EXPECT_EQ(ads->LastAdShownTime, -90.0f);
    EXPECT_EQ(ads->MenuAdUrl, "/ads2018/Driving.xml");
    EXPECT_EQ(AdManager::MenuAdPath(AdManager::GameCategory::Other), "/ads2018/Innovative.xml");
    // A value that names no category gives an empty path.
    EXPECT_EQ(AdManager::MenuAdPath(static_cast<AdManager::GameCategory>(42)), "");
}

TEST_F(SessionControllerTest, RotationsRestartOnTheirFirstNonEmptySlot) {
    struct Case { std::vector<int> list; int index; };
    // Zero marks an empty slot. {0, 2, 3} starts at index 1, {0, 0, 0, 2} at index 2, and an empty
    // list gives -1, so users of the index must allow for that.
    for (const Case& c : {Case{{1, 2, 3}, 0}, Case{{0, 2, 3}, 1}, Case{{0, 0, 0, 2}, 2}, Case{{3}, 0}, Case{{}, -1}}) {
        ads->RotationAdsList = c.list;
        ads->SetInitialAdIndex();
        EXPECT_EQ(ads->AdIndexAtRAdsList, c.index) << "list of " << c.list.size();
    }
    EXPECT_TRUE(Logged("---- SetInitialAdIndex"));
}

TEST_F(SessionControllerTest, OnlyTheLastVideoCallbackIsCalledAndOnlyOnce) {
    int first = 0, second = 0;
    bool rewarded = false;
    ads->ShowRewardVideoWithCallback([&](bool) { ++first; });
    ads->ShowRewardVideoWithCallback([&](bool r) { ++second; rewarded = r; });
    ads->VideoWatchedSuccessfully(true);
    // The first report used up the callback, so this one finds none and second stays at 1.
    ads->VideoWatchedSuccessfully(true);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_TRUE(rewarded);
    EXPECT_TRUE(Logged("------------ ShowRewardVideoWithCallback Ad ----------- AdIndexAtVideoRAdsList=0"));
}

TEST_F(SessionControllerTest, VideoWithoutCallbackGivesItsCoinsToTheDispatcher) {
    ads->ShowRewardVideo(75, AdManager::RewardType::Coins);
    ads->VideoWatchedSuccessfully(false);
    EXPECT_EQ(Prefs::GetInt("TotalCoins"), 0) << "an unfinished video gives nothing";
    // The unfinished report did not use up the pending reward: the same request still pays its 75
    // coins here.
    ads->VideoWatchedSuccessfully(true);
    EXPECT_EQ(Prefs::GetInt("TotalCoins"), 75);
    EXPECT_TRUE(Logged("------ Give coins as reward"));
}

TEST_F(SessionControllerTest, DelayedCoinsArriveAfterTheCallersSceneIsGone) {
    // The coroutine runs on the controller, whose object survives scene loads, so loading the menu
    // does not end it. The checks at 1.9 s and 2.1 s enclose the two-second delay.
    ads->StartCoroutine(ads->AddCoinsWithDelay(2, 30, AdManager::RewardDescType::Rating));
    engine::SceneManager::LoadScene("MenuScene");
    testsupport::StepSeconds(1.9);
    EXPECT_EQ(Prefs::GetInt("TotalCoins"), 0);
    testsupport::StepSeconds(0.2);
    EXPECT_EQ(Prefs::GetInt("TotalCoins"), 30);
}

TEST_F(SessionControllerTest, AnnouncementsLogTheirPage) {
    ads->RunActions(AdManager::PageType::PreLF, 3, 0);
    EXPECT_TRUE(Logged("----- RunActions pageType=PreLF"));
}

}  // namespace
