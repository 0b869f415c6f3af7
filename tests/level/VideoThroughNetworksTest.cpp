// The level's rewarded videos through the real ad adapter over scripted networks.
#include <gtest/gtest.h>

#include "engine/core/SceneManager.h"
#include "game/ads/AdController.h"
#include "game/ads/CallbacksController.h"
#include "tests/level/LevelFixture.h"
#include "tests/support/ScriptedAdNetworks.h"

using namespace leveltest;

namespace {

// Sends the resume page's video request through the ad controllers to scripted networks, whose
// events the tests fire by hand. The controllers are added to the AdManager object, which has to
// exist first, so WithSessionController comes before them. After the time-out and the tap, the
// order of opened, rewarded and closed events decides whether the level goes on.
class VideoThroughNetworksTest : public LevelFixture {
protected:
    void SetUp() override {
        LevelFixture::SetUp();
        levelTime[0] = 4;
        WithSessionController();
        GameObject* session = GameObject::Find("AdManager");
        session->AddComponent<game::CallbacksController>();
        session->AddComponent<game::AdController>();
        Play(1);
        ads.n1->videoAvailable = true;
    }
    void TimeOutAndAskForTheVideo() {
        RunUntil(7.1);
        ASSERT_TRUE(Level().Isresumepageopened);
        Run(0.5);
        ASSERT_TRUE(Press("WatchVideoBtn"));
        // Exactly one show must be on record, so the tap reached the first network and asked for a
        // single video.
        ASSERT_EQ(ads.Shows(), std::vector<std::string>{"1v"});
    }
    testsupport::ScriptedAdNetworks ads;
};

TEST_F(VideoThroughNetworksTest, AVideoWatchedToItsEndContinuesTheLevelWithThirtySeconds) {
    TimeOutAndAskForTheVideo();
    ads.n1->RewardedVideoOpened.Invoke();
    ads.n1->RewardedVideoRewarded.Invoke("rewardedVideo");
    ads.n1->RewardedVideoClosed.Invoke();
    // The close arrives twice on purpose: the reward must be granted once, as the count of log
    // lines below confirms.
    ads.n1->RewardedVideoClosed.Invoke();
    EXPECT_FALSE(Level().Isresumepageopened);
    EXPECT_FLOAT_EQ(Level().TimeLeft(), 30);
    EXPECT_EQ(CountLogged("timer starts again from 30 seconds."), 1);
}

TEST_F(VideoThroughNetworksTest, AVideoClosedEarlyLeavesTheCountdownToFailTheLevel) {
    TimeOutAndAskForTheVideo();
    // Closed without a rewarded event before it, so no time is granted. The half second already
    // spent and the 5 s below then outlast the countdown.
    ads.n1->RewardedVideoClosed.Invoke();
    Run(5);
    EXPECT_TRUE(Level().LevelFailPopup->activeSelf());
    EXPECT_FALSE(Logged("timer starts again"));
}

TEST_F(VideoThroughNetworksTest, AVideoThatEndsAfterTheLevelWasLeftIsHarmless) {
    TimeOutAndAskForTheVideo();
    engine::SceneManager::LoadScene("LoadingScene");
    // The level has to be gone before the reward comes in, which the cleared mee confirms. The
    // callback stored by its page is still waiting in AdManager at that point.
    testsupport::StepFrames(2);
    ASSERT_FALSE(game::GameManager::mee);
    ads.n1->RewardedVideoRewarded.Invoke("rewardedVideo");
    ads.n1->RewardedVideoClosed.Invoke();
    testsupport::StepFrames(2);
    EXPECT_FALSE(game::AdManager::instance->RewardSuccessEvent) << "delivered and forgotten";
}

}  // namespace
