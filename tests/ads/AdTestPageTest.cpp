// The ad test page and the sample menu it returns to, reached as development scenes.
#include <gtest/gtest.h>

#include "game/ads/AdsCheckSamplePage.h"
#include "engine/ui/Widgets.h"
#include "game/ads/AdsDisplayCheck.h"
#include "tests/ads/AdsFixture.h"

using namespace adstest;

namespace {

// Opens the ad test page over the session controller that the fixture keeps alive across scenes,
// then presses buttons by object name and checks the scripted networks, the toasts and the stored
// coins. The page has an ad adapter of its own next to the game's, yet a reward has to be paid
// just once.
class AdTestPageTest : public AdsFixture {
protected:
    void SetUp() override {
        AdsFixture::SetUp();
        // The new scene replaces Boot while the session object outlives it. The page's instance is
        // there only once the scene has loaded, hence the frames before the check.
        Start("AdsCheck");
        testsupport::StepFrames(2);
        ASSERT_TRUE(game::AdsDisplayCheck::instance);
    }
};

TEST_F(AdTestPageTest, EveryButtonReachesItsOwnNetworkOnly) {
    ads.n1->interstitialReady = true;
    ASSERT_TRUE(Press("Network1InterstitialShow"));
    EXPECT_TRUE(Logged("------ AdsCheck Network1InterstitialShow clicked"));
    EXPECT_EQ(ads.Shows(), std::vector<std::string>{"1i"});

    ASSERT_TRUE(Press("Network2InterstitialLoad"));
    ASSERT_EQ(ads.n2->created.size(), 1u);
    ASSERT_TRUE(Press("Network2InterstitialShow"));
    EXPECT_EQ(Toasts("Network 2 interstitial not ready to display"), 1) << "no fallback to network 1";
    ASSERT_TRUE(Press("Network2RewardedLoad"));
    EXPECT_EQ(ads.n2->video.loads, 1);
    ASSERT_TRUE(Press("Network1InterstitialLoad"));
    EXPECT_EQ(ads.n1->interstitialLoads, 1);
    ASSERT_TRUE(Press("Network1Validate"));
    EXPECT_EQ(ads.n1->validations, 1);
    ASSERT_TRUE(Press("Network3RewardedShow"));
    EXPECT_EQ(ads.n3->placements, std::vector<std::string>{"rewardedVideo"});
    // Network 3's outcome arrives after the press, so the toast and the status text can be checked
    // only once the show is answered.
    ads.n3->Answer(ShowResult::Failed);
    EXPECT_EQ(Toasts("Network 3 rewarded video failed to display"), 1);
    EXPECT_EQ(game::AdsDisplayCheck::instance->GetComponent<game::AdsCheckSamplePage>()->StatusText->text, "Network 3 rewarded video failed to display");
    for (const char* name : {"Network1RewardedShow", "Network2RewardedShow", "Network3InterstitialShow"})
        EXPECT_TRUE(Press(name)) << name;
    EXPECT_EQ(Toasts("Network 1 rewarded video not ready to display"), 1);
}

TEST_F(AdTestPageTest, ARewardOnThePageStillGoesThroughTheSessionController) {
    ads.n1->videoAvailable = true;
    session->ShowRewardVideo(25, RewardType::Coins);  // the game's adapter: the page's must not report it too
    ads.n1->RewardedVideoRewarded.Invoke("rewardedVideo");
    ads.n1->RewardedVideoClosed.Invoke();
    EXPECT_EQ(Coins(), 25);
    CoinsPopUp().Close();

    ads.n1->videoAvailable = true;
    // The press names no amount, so the session controller pays the 25 coins of its last request
    // again and 25 + 25 gives 50; a double report would give 75.
    ASSERT_TRUE(Press("Network1RewardedShow"));
    ads.n1->RewardedVideoRewarded.Invoke("rewardedVideo");
    ads.n1->RewardedVideoClosed.Invoke();
    EXPECT_EQ(Coins(), 50) << "the last ShowRewardVideo's coins, once";
}

TEST_F(AdTestPageTest, BackLeadsToTheSampleMenuAndOnToEitherPage) {
    // A press only asks for the next scene; the two frames let it load before the active scene is
    // read or another button is looked up.
    ASSERT_TRUE(Press("BackClick"));
    testsupport::StepFrames(2);
    EXPECT_EQ(ActiveScene(), "MenuSample");
    ASSERT_TRUE(Press("AdsCheckBtn"));
    testsupport::StepFrames(2);
    EXPECT_EQ(ActiveScene(), "AdsCheck");
    ASSERT_TRUE(Press("BackClick"));
    testsupport::StepFrames(2);
    ASSERT_TRUE(Press("GameMenuBtn"));
    testsupport::StepFrames(2);
    EXPECT_EQ(ActiveScene(), "MenuScene");
}

}  // namespace
