// When interstitials are preloaded and shown, and from which network, on a stepped game clock.
#include <gtest/gtest.h>

#include "tests/ads/AdsFixture.h"

using namespace adstest;

namespace {

// Drives the session controller and the ad adapter over scripted networks, and reads the outcome
// from the list of shows, the load counters and the log. RunActions may preload an ad or schedule
// ShowAd; ShowAd then checks the interval since LastAdShownTime and the slot at AdIndexAtRAdsList,
// and a show that goes through moves both on. The timed cases rest on an interval of 90 s. After
// replacing RotationAdsList a test calls SetInitialAdIndex so that the index fits the list, unless
// the misfit is its point.
class AdSchedulerTest : public AdsFixture {
protected:
    /// Every network has an interstitial ready, so the rotation alone decides who shows.
    void EveryNetworkReady() {
        ads.n1->interstitialReady = true;
        ads.n2->fillInterstitials = true;
        ads.n3->defaultReady = true;
        adapter->IsEnableNetwork3Interstitial = true;
    }
    /// One interstitial attempt at the current game time; the shown ad is closed again.
    std::string Attempt() {
        size_t before = ads.Shows().size();
        // Network 2 gets a new request and network 1 is armed again each time, so "none" comes
        // from the rotation and not from an ad spent earlier.
        adapter->RequestNetwork2Interstitial();
        ads.n1->interstitialReady = true;
        session->ShowAd();
        // Network 3 answers a show only when told to, so one left waiting is finished here before
        // the next attempt.
        if (!ads.n3->waiting.empty()) ads.n3->Answer(ShowResult::Finished);
        // The count is compared as well as the name, because the last show may still be a 2i from
        // an earlier attempt.
        if (adapter->Network2Interstitial && ads.Shows().size() > before && ads.Shows().back() == "2i")
            ads.n2->Last().OnAdClosed.Invoke();
        return ads.Shows().size() > before ? ads.Shows().back() : "none";
    }
};

struct PageCase {
    PageType page;
    bool showsLater;  ///< schedules a ShowAd
    bool preloads;    ///< runs RequestAd
};

class DefaultSwitchesTest : public AdSchedulerTest, public ::testing::WithParamInterface<PageCase> {};

TEST_P(DefaultSwitchesTest, TheDefaultPlacementsDecideWhatEachPageDoes) {
    session->RunActions(GetParam().page, 1, 0);
    EXPECT_TRUE(Logged(std::string("----- RunActions pageType=") + AdManager::PageTypeName(GetParam().page)));
    EXPECT_EQ(session->IsInvoking("ShowAd"), GetParam().showsLater);
    EXPECT_EQ(Logged("-------Gameconcontroller RequestAd"), GetParam().preloads);
}

INSTANTIATE_TEST_SUITE_P(Pages, DefaultSwitchesTest,
                         ::testing::Values(PageCase{PageType::Menu, false, false},
                                           PageCase{PageType::LvlSelection, false, false},
                                           PageCase{PageType::Upgrade, false, false},
                                           PageCase{PageType::InGame, false, true}, PageCase{PageType::LC, true, false},
                                           PageCase{PageType::LF, true, false}, PageCase{PageType::PreLF, false, false}),
                         [](const auto& info) { return std::string(AdManager::PageTypeName(info.param.page)); });

TEST_F(AdSchedulerTest, PagesPreloadRewardedVideosAndShowAfterTheirDelay) {
    session->AdInPages = {1, 2, 3, 4, 5, 6};
    session->LsAdDelay = 2;
    ads.n1->interstitialReady = true;
    session->RunActions(PageType::Menu, 1, 0);
    EXPECT_EQ(ads.n2->video.loads, 1) << "the menu preloads network 2's video";
    EXPECT_EQ(ads.n2->video.lastUnit, "unit-rewarded");
    EXPECT_TRUE(Logged("-------Gameconcontroller RequestAd")) << "an interstitial is due on a later page";
    session->RunActions(PageType::Upgrade, 1, 0);
    Run(1.9);
    EXPECT_TRUE(ads.Shows().empty());
    Run(0.2);
    EXPECT_EQ(ads.Shows(), std::vector<std::string>{"1i"});
    EXPECT_TRUE(adapter->IsEnableNetwork3Reward) << "the video list holds network 3";
}

TEST_F(AdSchedulerTest, TheIntervalHoldsBackAShowUntilItHasPassed) {
    EveryNetworkReady();
    RunUntil(30);
    // Stands for an ad shown at 30 s. The next is due at 30 + 90 = 120 s, so the attempt at 100 s
    // is dropped and the one at 125 s goes through.
    session->LastAdShownTime = 30;
    RunUntil(100);
    session->ShowAd();
    EXPECT_TRUE(Logged("------- Wait for addelay or Ads Not Activated"));
    EXPECT_TRUE(ads.Shows().empty());
    EXPECT_EQ(session->LastAdShownTime, 30.0f) << "a dropped attempt changes nothing";
    EXPECT_EQ(session->AdIndexAtRAdsList, 0);
    RunUntil(125);
    session->ShowAd();
    EXPECT_EQ(ads.Shows(), std::vector<std::string>{"1i"});
    EXPECT_NEAR(session->LastAdShownTime, 125, 0.01);
    EXPECT_EQ(session->AdIndexAtRAdsList, 1);
    EXPECT_TRUE(Logged("ShowAd time=125ReqTime To AdDisplay=120:::Adindex=0:::AdType=1:::count=3"));
}

TEST_F(AdSchedulerTest, TheFirstShowOfARunIsNeverHeldBack) {
    EveryNetworkReady();
    Run(0.5);
    session->ShowAd();
    EXPECT_EQ(ads.Shows(), std::vector<std::string>{"1i"});
}

TEST_F(AdSchedulerTest, APreloadInsideTheIntervalWaitsHalfOfWhatIsLeft) {
    RunUntil(30);
    session->LastAdShownTime = 30;
    RunUntil(100);
    // At 100 s the next show is due at 120 s, so 20 s are left and the preload waits half of that,
    // until 110 s. The checks at 109.8 s and 110.2 s bracket it.
    session->RequestAd();
    EXPECT_TRUE(session->IsInvoking("RequestAdWithDelay"));
    RunUntil(109.8);
    EXPECT_EQ(ads.n1->interstitialLoads, 0);
    RunUntil(110.2);
    EXPECT_EQ(ads.n1->interstitialLoads, 1) << "network 1 holds the current slot";
    EXPECT_TRUE(adapter->IsEnableNetwork3Interstitial);

    RunUntil(121);
    session->RequestAd();
    EXPECT_EQ(ads.n1->interstitialLoads, 2) << "past the interval it loads at once";
}

TEST_F(AdSchedulerTest, OfflineNothingIsPreloaded) {
    Application::SetReachabilityOverride(Application::ReachabilityOverride::Offline);
    // Being offline drops the request outright: no load starts and no delayed one is left pending.
    session->RequestAd();
    EXPECT_FALSE(session->IsInvoking("RequestAdWithDelay"));
    EXPECT_EQ(ads.n1->interstitialLoads, 0);
}

struct RotationCase {
    std::vector<int> list;
    std::vector<std::string> shows;  ///< one attempt each, 100 s apart
};

class RotationTest : public AdSchedulerTest, public ::testing::WithParamInterface<RotationCase> {};

TEST_P(RotationTest, TheNetworksTakeTurnsAlongTheList) {
    EveryNetworkReady();
    session->RotationAdsList = GetParam().list;
    session->SetInitialAdIndex();
    std::vector<std::string> seen;
    for (size_t i = 0; i < GetParam().shows.size(); ++i) {
        // 100 s is more than the 90 s interval, so no attempt is held back by it and the sequence
        // shows the list alone.
        Run(100);
        seen.push_back(Attempt());
    }
    EXPECT_EQ(seen, GetParam().shows);
}

// A 0 is a slot without a network. In {2, 0, 3} it is passed over and costs no attempt, while {0,
// 0, 0, 2} starts on index 2, so the first attempt finds an empty slot and the second reaches
// network 2 at index 3. {1, 2, 3} wraps round on its fourth attempt.
INSTANTIATE_TEST_SUITE_P(Lists, RotationTest,
                         ::testing::Values(RotationCase{{2, 0, 3}, {"2i", "3i", "2i", "3i"}},
                                           RotationCase{{0, 0, 0, 2}, {"none", "2i", "none", "2i"}},
                                           RotationCase{{3}, {"3i", "3i", "3i"}},
                                           RotationCase{{1, 2, 3}, {"1i", "2i", "3i", "1i"}}));

TEST_F(AdSchedulerTest, AnEmptySlotStillRestartsTheInterval) {
    EveryNetworkReady();
    session->RotationAdsList = {0, 0, 0, 2};
    session->SetInitialAdIndex();
    ASSERT_EQ(session->AdIndexAtRAdsList, 2);
    RunUntil(5);
    session->ShowAd();
    EXPECT_TRUE(Logged("----------- Ads Not Activated"));
    // An empty slot counts as a used turn: the time and the index move on as after a real show,
    // unlike an attempt dropped by the interval.
    EXPECT_NEAR(session->LastAdShownTime, 5, 0.01);
    EXPECT_EQ(session->AdIndexAtRAdsList, 3);
}

TEST_F(AdSchedulerTest, AnIndexBeyondItsListCountsAsNoSlot) {
    EveryNetworkReady();
    session->RotationAdsList = {1, 2, 3};
    session->SetInitialAdIndex();
    session->AdIndexAtRAdsList = 2;
    // The configuration replaced the list but failed before the rotation restarted.
    session->RotationAdsList = {2};
    // Index 2 lies outside the one-entry list, so the preload must pick no network rather than
    // read past the end.
    session->RequestAdWithDelay();
    EXPECT_TRUE(ads.n2->created.empty());
    EXPECT_EQ(ads.n1->interstitialLoads, 0);
    float last = session->LastAdShownTime;
    session->ShowAd();
    EXPECT_TRUE(Logged("------- Wait for addelay or Ads Not Activated"));
    EXPECT_TRUE(ads.Shows().empty());
    EXPECT_EQ(session->LastAdShownTime, last);
    EXPECT_EQ(session->AdIndexAtRAdsList, 2);
}

TEST_F(AdSchedulerTest, TwoAnnouncementsLeaveTwoShowsThatTheIntervalDecides) {
    EveryNetworkReady();
    session->RunActions(PageType::LC, 1, 0);
    session->RunActions(PageType::LF, 1, 0);
    // 0.3 s is enough for both scheduled shows to run. The first restarts the interval, and the
    // second then meets it and is dropped with the one log line.
    Run(0.3);
    EXPECT_EQ(ads.Shows(), std::vector<std::string>{"1i"});
    EXPECT_EQ(CountLogged("------- Wait for addelay or Ads Not Activated"), 1);
}

}  // namespace
