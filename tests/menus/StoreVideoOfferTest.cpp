// The store's free-coins offer: its button plays a rewarded video, and a video watched to its end
// pays the coins, which the store's balance shows at once; one closed early pays nothing.
#include <gtest/gtest.h>

#include "game/session/AdManager.h"
#include "tests/menus/MenuFixture.h"
#include "tests/support/ScriptedAdNetworks.h"

using engine::Prefs;

namespace {

// Stands in for the ad network: a test presses the offer's button, fires the video's events by
// hand and steps a second before it reads the coins. SetUp walks from launch to the open store,
// notes the balance and gives n1 a video to play. Both tests compare with that noted balance, so
// the starting amount does not matter.
class StoreVideoOfferTest : public menutest::MenuFixture {
protected:
    void SetUp() override {
        MenuFixture::SetUp();
        LaunchToMenu();
        PlayToSelection();
        ASSERT_TRUE(Press("StoreBtn"));
        coinsBefore = Prefs::GetInt("TotalCoins", 0);
        ads.n1->videoAvailable = true;
    }
    // Being a member, it is built before SetUp runs, so the scripted networks exist by the time
    // the game launches.
    testsupport::ScriptedAdNetworks ads;
    int coinsBefore = 0;
};

TEST_F(StoreVideoOfferTest, AVideoWatchedToItsEndPaysTheOffersCoins) {
    ASSERT_TRUE(Press("GetCoinsBtn"));
    ASSERT_EQ(ads.Shows(), std::vector<std::string>{"1v"}) << "the offer's button plays a video";
    ads.n1->RewardedVideoOpened.Invoke();
    // This event is all that sets the paid case apart from the unpaid one; opened and closed fire
    // in both.
    ads.n1->RewardedVideoRewarded.Invoke("rewardedVideo");
    ads.n1->RewardedVideoClosed.Invoke();
    testsupport::StepSeconds(1);
    const int coins = coinsBefore + game::AdManager::instance->RewardToWatchAnotherVideo;
    EXPECT_EQ(Prefs::GetInt("TotalCoins", 0), coins);
    // With a reward of zero the check above would pass although nothing was paid.
    EXPECT_GT(game::AdManager::instance->RewardToWatchAnotherVideo, 0);
    engine::Transform* balance = Object("CoinBadge")->transform->Find("Amount");
    ASSERT_NE(balance, nullptr);
    EXPECT_EQ(TextOf(balance->gameObject), std::to_string(coins)) << "the store's balance shows the coins the video paid";
}

TEST_F(StoreVideoOfferTest, AVideoClosedEarlyPaysNothing) {
    ASSERT_TRUE(Press("GetCoinsBtn"));
    ASSERT_EQ(ads.Shows(), std::vector<std::string>{"1v"});
    ads.n1->RewardedVideoOpened.Invoke();
    ads.n1->RewardedVideoClosed.Invoke();
    testsupport::StepSeconds(1);
    EXPECT_EQ(Prefs::GetInt("TotalCoins", 0), coinsBefore);
}

}  // namespace
