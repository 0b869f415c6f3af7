// The ad adapter over scripted networks: start-up, each fallback chain, network 2's objects and
// retries, network 3's answers, and the test page's copy that never falls back.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "game/ads/AdsDisplayCheck.h"
#include "tests/ads/AdsFixture.h"

using namespace adstest;

namespace {

using Strings = std::vector<std::string>;

class AdControllerTest : public AdsFixture {};

// The fixture has already started the adapter, so this test reads what each scripted network
// recorded. Network 1 is expected to be initialised once per ad kind, video before interstitial.
TEST_F(AdControllerTest, StartInitialisesEachNetworkWithItsIdentifiers) {
    EXPECT_EQ(ads.n2->appId, "unit-interstitial");
    EXPECT_EQ(ads.n3->gameId, "game-3");
    EXPECT_EQ(ads.n1->inits, (Strings{"8e3c51fa:video", "8e3c51fa:interstitial"}));
    EXPECT_TRUE(ads.n1->trackingNetworkState);
    EXPECT_EQ(adapter->Network2RewardVideo, &ads.n2->video);
    // Pausing goes through the engine and not the adapter, so this also covers the path from the
    // engine's pause event to network 1.
    engine::Engine::ApplicationPause(true);
    engine::Engine::ApplicationPause(false);
    EXPECT_EQ(ads.n1->pauses, (std::vector<bool>{true, false})) << "network 1 hears the pause state";
}

TEST_F(AdControllerTest, Network3IsLeftAloneWhereItIsNotSupported) {
    // A second set of networks keeps this controller's start-up apart from the one the fixture
    // already ran. Support is switched off before the component is added, because start-up reads
    // it.
    testsupport::ScriptedAdNetworks other;
    other.n3->supported = false;
    engine::GameObject::Create("Second")->AddComponent<game::AdController>();
    testsupport::StepFrames(1);
    EXPECT_TRUE(other.n3->gameId.empty());
    // The two network 1 calls prove that start-up ran, so the empty game id above means network 3
    // was skipped and not that nothing happened.
    EXPECT_EQ(other.n1->inits.size(), 2u);
}

// Which network an interstitial show reaches, given who has one ready.
struct InterstitialCase {
    const char* name;
    bool fromNetwork1;  ///< ShowNetwork1Interstitial, else ShowNetwork2Interstitial
    bool n1, n2, n3;    ///< ready (network 3 also enabled)
    // What Shows records: the digit is the network and the letter the kind, i for interstitial and
    // v for video, so 2i is a network 2 interstitial. Empty means that no network shows anything.
    const char* shown;
};

class InterstitialChainTest : public AdControllerTest, public ::testing::WithParamInterface<InterstitialCase> {};

// The network asked goes first, then the other of networks 1 and 2, and network 3 last. With n1
// and n3 ready but n2 empty, asking network 2 must record 1i and nothing else.
TEST_P(InterstitialChainTest, AnEmptyNetworkFallsBackAlongTheChain) {
    const InterstitialCase& c = GetParam();
    ads.n1->interstitialReady = c.n1;
    // Set before the request, which is when the scripted network decides whether the interstitial
    // loads. With false the adapter still holds an interstitial, but one that is not ready.
    ads.n2->fillInterstitials = c.n2;
    adapter->RequestNetwork2Interstitial();
    ads.n3->defaultReady = c.n3;
    // Readiness and the enable flag move together here, so a network 3 that is ready but disabled
    // is not covered.
    adapter->IsEnableNetwork3Interstitial = c.n3;
    if (c.fromNetwork1) adapter->ShowNetwork1Interstitial();
    else adapter->ShowNetwork2Interstitial();
    EXPECT_EQ(ads.Shows(), std::string(c.shown).empty() ? Strings{} : Strings{c.shown});
}

// The last argument turns each case's name into the test's suffix; googletest needs these unique
// and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Chains, InterstitialChainTest,
    ::testing::Values(InterstitialCase{"N2First", false, true, true, true, "2i"},
                      InterstitialCase{"N2ThenN1", false, true, false, true, "1i"},
                      InterstitialCase{"N2ThenN3", false, false, false, true, "3i"},
                      InterstitialCase{"N2Nothing", false, false, false, false, ""},
                      InterstitialCase{"N1First", true, true, true, true, "1i"},
                      InterstitialCase{"N1ThenN2", true, false, true, true, "2i"},
                      InterstitialCase{"N1ThenN3", true, false, false, true, "3i"},
                      InterstitialCase{"N1Nothing", true, false, false, false, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Nothing is made ready on any network, so the request runs through the whole chain and must end
// in this log line.
TEST_F(AdControllerTest, NothingReadyForNetwork1IsLogged) {
    adapter->ShowNetwork1Interstitial();
    EXPECT_TRUE(Logged("------- Interstital ads not ready to display"));
}

// The adapter holds one interstitial at a time: a second request while it holds one creates
// nothing. Both ways out, a failed load and a close, must destroy the object and clear the
// adapter's pointer, or no later request could create another.
TEST_F(AdControllerTest, ANetwork2InterstitialLivesFromItsRequestUntilItFailsOrCloses) {
    adapter->RequestNetwork2Interstitial();
    adapter->RequestNetwork2Interstitial();
    ASSERT_EQ(ads.n2->created.size(), 1u) << "one request is enough";
    EXPECT_EQ(ads.n2->Last().adUnit, "unit-interstitial");
    EXPECT_EQ(ads.n2->Last().loads, 1);
    ads.n2->Last().OnAdFailedToLoad.Invoke("no fill");
    EXPECT_TRUE(ads.n2->created[0]->destroyed);
    EXPECT_FALSE(adapter->Network2Interstitial);
    testsupport::StepFrames(1);

    adapter->RequestNetwork2Interstitial();
    ASSERT_EQ(ads.n2->created.size(), 2u);
    // Fill stands in for a finished load, without which the show below would fall through to the
    // other networks.
    ads.n2->Last().Fill();
    adapter->ShowNetwork2Interstitial();
    ads.n2->Last().OnAdClosed.Invoke();
    EXPECT_TRUE(ads.n2->created[1]->destroyed);
    EXPECT_FALSE(adapter->Network2Interstitial);
    EXPECT_EQ(ads.Shows(), Strings{"2i"});
}

// The first call finds nothing ready and loads; the second finds one ready and must not, so the
// count stays at 1.
TEST_F(AdControllerTest, ANetwork1InterstitialIsLoadedOnlyWhenNoneIsReady) {
    adapter->LoadNetwork1Interstitial();
    ads.n1->interstitialReady = true;
    adapter->LoadNetwork1Interstitial();
    EXPECT_EQ(ads.n1->interstitialLoads, 1);
}

// Three rounds through network 3. The first failure finds both other networks ready and must pick
// network 2, the second finds only network 1 left, and the third is skipped and must not fall
// back.
TEST_F(AdControllerTest, AFailedNetwork3InterstitialFallsBackToNetwork2ThenNetwork1) {
    ads.n3->defaultReady = true;
    adapter->ShowNetwork3Ad();
    adapter->ShowNetwork3Ad();
    EXPECT_EQ(ads.n3->placements, Strings{""}) << "one network 3 interstitial at a time";
    // The fallbacks are prepared only after network 3 was asked, so they must be looked up when
    // the failure arrives and not when the show began.
    ads.n1->interstitialReady = true;
    ads.n2->fillInterstitials = true;
    adapter->RequestNetwork2Interstitial();
    ads.n3->Answer(ShowResult::Failed);
    EXPECT_FALSE(adapter->IsNetwork3AdRequested);
    EXPECT_EQ(ads.Shows(), (Strings{"3i", "2i"}));

    // Closing drops the network 2 interstitial and no new one is requested, so the next failure
    // has to reach network 1.
    ads.n2->Last().OnAdClosed.Invoke();
    adapter->ShowNetwork3Ad();
    ads.n3->Answer(ShowResult::Failed);
    EXPECT_EQ(ads.Shows(), (Strings{"3i", "2i", "3i", "1i"}));
    adapter->ShowNetwork3Ad();
    ads.n3->Answer(ShowResult::Skipped);
    // The fifth entry is network 3's own third show; a sixth would mean that skipping had started
    // a fallback.
    EXPECT_EQ(ads.Shows().size(), 5u) << "a skipped one only logs";
}

// Which network a rewarded-video show reaches.
struct VideoCase {
    const char* name;
    int from;          ///< the network asked
    bool n1, n2, n3;   ///< available (network 3: enabled)
    const char* shown; ///< empty: the toast
};

class VideoChainTest : public AdControllerTest, public ::testing::WithParamInterface<VideoCase> {};

// The same chain order as for interstitials, but an empty end shows the player a toast. The
// request flag must match: it stays set while a video shows, and is cleared when none could, or
// later requests would be refused.
TEST_P(VideoChainTest, AnEmptyNetworkFallsBackAndNothingAtAllShowsTheToast) {
    const VideoCase& c = GetParam();
    ads.n1->videoAvailable = c.n1;
    ads.n2->video.loaded = c.n2;
    // Network 3 is only enabled here, not made ready: a video show goes to it on the flag alone
    // and learns the outcome from its answer.
    adapter->IsEnableNetwork3Reward = c.n3;
    if (c.from == 1) adapter->ShowNetwork1RewardVideo();
    else adapter->ShowNetwork2RewardVideo();
    bool none = std::string(c.shown).empty();
    EXPECT_EQ(ads.Shows(), none ? Strings{} : Strings{c.shown});
    EXPECT_EQ(Toasts(AdController::videoNotReady), none ? 1 : 0);
    EXPECT_EQ(adapter->IsRewardVideoRequested, !none);
}

INSTANTIATE_TEST_SUITE_P(Chains, VideoChainTest,
                         ::testing::Values(VideoCase{"N2First", 2, true, true, true, "2v"},
                                           VideoCase{"N2ThenN1", 2, true, false, true, "1v"},
                                           VideoCase{"N2ThenN3", 2, false, false, true, "3v"},
                                           VideoCase{"N2Nothing", 2, false, false, false, ""},
                                           VideoCase{"N1First", 1, true, true, true, "1v"},
                                           VideoCase{"N1ThenN2", 1, false, true, true, "2v"},
                                           VideoCase{"N1ThenN3", 1, false, false, true, "3v"},
                                           VideoCase{"N1Nothing", 1, false, false, false, ""}),
                         [](const auto& info) { return std::string(info.param.name); });

// One flag guards all three networks, so each show method is tried while the first video is still
// open.
TEST_F(AdControllerTest, AVideoRequestWhileOneShowsDoesNothing) {
    ads.n2->video.loaded = true;
    adapter->ShowNetwork2RewardVideo();
    // Networks 1 and 2 get a video to offer, so an empty network cannot be the reason that nothing
    // more shows.
    ads.n2->video.loaded = true;
    ads.n1->videoAvailable = true;
    adapter->ShowNetwork2RewardVideo();
    adapter->ShowNetwork1RewardVideo();
    adapter->ShowNetwork3RewardedVideoAd();
    EXPECT_EQ(ads.Shows(), Strings{"2v"});
}

// The reward event only sets a flag; the result is reported on close. Opening, rewarded, closed
// gives true, while opening, closed gives false. The close also starts the next load, taking the
// count from 1 to 2.
TEST_F(AdControllerTest, ANetwork2VideoReportsItsRewardWhenClosedAndTheNextOneLoadsAtOnce) {
    adapter->RequestNetwork2RewardVideo();
    ASSERT_EQ(ads.n2->video.loads, 1);
    ads.n2->video.loaded = true;
    session->ShowRewardVideoWithCallback(Recorder());  // the rotation's first slot is network 1: it falls back
    ASSERT_EQ(ads.Shows(), Strings{"2v"});
    ads.n2->video.OnAdOpening.Invoke();
    ads.n2->video.OnAdStarted.Invoke();
    ads.n2->video.OnAdRewarded.Invoke({"coins", 1});
    EXPECT_TRUE(adapter->IsVideoRewarded);
    ads.n2->video.OnAdClosed.Invoke();
    EXPECT_EQ(results, std::vector<bool>{true});
    EXPECT_EQ(ads.n2->video.loads, 2) << "the next video loads at once";
    EXPECT_FALSE(adapter->IsRewardVideoRequested);

    ads.n2->video.loaded = true;
    // A rotation with a single slot makes the next show ask network 2 directly, with no fallback
    // on the way.
    session->RotationVideoAdsList = {2};
    session->SetInitialAdIndex();
    session->ShowRewardVideoWithCallback(Recorder());
    ads.n2->video.OnAdOpening.Invoke();
    ads.n2->video.OnAdClosed.Invoke();
    // The frame is stepped before the unrewarded result is read, while the rewarded one above is
    // checked straight after the close.
    Run(1);
    EXPECT_EQ(results, (std::vector<bool>{true, false})) << "closed before its reward";
}

// The load count goes 1, 1, 2, 2, 3: a request, a repeated one that is ignored, the retry after
// the first failure, no retry after the second, and a fresh request. Without the limit a network
// with no fill would be asked endlessly.
TEST_F(AdControllerTest, TwoFailedNetwork2LoadsStartExactlyOneRetry) {
    adapter->RequestNetwork2RewardVideo();
    adapter->RequestNetwork2RewardVideo();
    EXPECT_EQ(ads.n2->video.loads, 1) << "a load under way is not started again";
    ads.n2->video.OnAdFailedToLoad.Invoke("no fill");
    EXPECT_EQ(ads.n2->video.loads, 2);
    EXPECT_EQ(adapter->RequestCount, 1);
    ads.n2->video.OnAdFailedToLoad.Invoke("no fill");
    EXPECT_EQ(ads.n2->video.loads, 2);
    // The cleared flag is what lets the next request through; left set, it would look like a load
    // still under way.
    EXPECT_FALSE(adapter->IsRequestedNetwork2RewardVideo);
    adapter->RequestNetwork2RewardVideo();
    EXPECT_EQ(ads.n2->video.loads, 3) << "a later request loads again";
}

// For videos a failed network 3 tries network 1 before network 2, the reverse of its interstitial
// order. Each round uses up one fallback, until only the toast is left.
TEST_F(AdControllerTest, AFailedNetwork3VideoFallsBackToNetwork1ThenNetwork2ThenTheToast) {
    session->RotationVideoAdsList = {3};
    session->SetInitialAdIndex();
    session->ShowRewardVideoWithCallback(Recorder());
    ASSERT_EQ(ads.n3->placements, Strings{"rewardedVideo"});
    EXPECT_TRUE(adapter->IsNetwork3VideoRequested);
    ads.n1->videoAvailable = true;
    ads.n2->video.loaded = true;
    ads.n3->Answer(ShowResult::Failed);
    EXPECT_EQ(ads.Shows(), (Strings{"3v", "1v"}));
    // The callback was given to the session for a network 3 video, yet the reward of the network 1
    // video that replaced it must reach the same callback.
    ads.n1->RewardedVideoRewarded.Invoke("rewardedVideo");
    ads.n1->RewardedVideoClosed.Invoke();
    EXPECT_EQ(results, std::vector<bool>{true});

    // Network 1 is not given another video, so this failure moves on to the one network 2 has had
    // ready since the first round.
    adapter->ShowNetwork3RewardedVideoAd();
    ads.n3->Answer(ShowResult::Failed);
    EXPECT_EQ(ads.Shows().back(), "2v");
    ads.n2->video.OnAdClosed.Invoke();

    adapter->ShowNetwork3RewardedVideoAd();
    ads.n3->Answer(ShowResult::Failed);
    EXPECT_EQ(Toasts(AdController::videoNotReady), 1);
    // Both flags must be clear after the toast; either one left set could block the next video.
    EXPECT_FALSE(adapter->IsRewardVideoRequested);
    EXPECT_FALSE(adapter->IsNetwork3VideoRequested);
}

// Finished counts as rewarded and skipped as not. Either answer must also end the request, since
// the second show starts right after the first.
TEST_F(AdControllerTest, Network3AnswersFinishedOrSkipped) {
    session->RotationVideoAdsList = {3};
    session->SetInitialAdIndex();
    session->ShowRewardVideoWithCallback(Recorder());
    ads.n3->Answer(ShowResult::Finished);
    session->ShowRewardVideoWithCallback(Recorder());
    ads.n3->Answer(ShowResult::Skipped);
    EXPECT_EQ(results, (std::vector<bool>{true, false}));
}

// A failed show sends no close event, so the failure itself has to release the request flag. Both
// attempts appear in Shows, because the scripted network records the call and not its success.
TEST_F(AdControllerTest, ANetwork1VideoThatFailsToShowFreesTheNextShow) {
    ads.n1->videoAvailable = true;
    session->ShowRewardVideoWithCallback(Recorder());
    ads.n1->RewardedVideoShowFailed.Invoke("expired");
    EXPECT_FALSE(adapter->IsRewardVideoRequested);
    ads.n1->videoAvailable = true;
    adapter->ShowNetwork1RewardVideo();
    EXPECT_EQ(ads.Shows(), (Strings{"1v", "1v"}));
    EXPECT_TRUE(results.empty()) << "a video that never showed reports nothing";
}

// The test page's adapter uses only the network it is asked for.
struct CheckCase {
    const char* name;
    // Taken from the base class, so one table can hold the show methods of all three networks; the
    // test calls it on an AdsDisplayCheck.
    void (game::AdAdapter::*show)();
    const char* toast;
};

class DisplayCheckTest : public AdControllerTest, public ::testing::WithParamInterface<CheckCase> {};

// All networks are stocked first and then only the one under test is emptied, so any fallback
// would have something to show and would be caught. The case name drives this: N1Video empties
// network 1, and its second character is the only digit allowed to start an entry in Shows.
TEST_P(DisplayCheckTest, ANetworkWithNothingIsNamedAndNotReplaced) {
    auto* check = engine::GameObject::Create("AdsDisplayCheck")->AddComponent<game::AdsDisplayCheck>();
    testsupport::StepFrames(1);
    // Every other network could serve it.
    ads.n1->interstitialReady = ads.n1->videoAvailable = true;
    ads.n2->video.loaded = true;
    ads.n2->fillInterstitials = true;
    check->RequestNetwork2Interstitial();
    ads.n3->defaultReady = true;
    check->IsEnableNetwork3Interstitial = check->IsEnableNetwork3Reward = true;
    const std::string name = GetParam().name;
    if (name.find("N1") == 0) ads.n1->interstitialReady = ads.n1->videoAvailable = false;
    if (name.find("N2") == 0) {
        ads.n2->video.loaded = false;
        // The request above has already been filled, so changing fillInterstitials would come too
        // late; the loaded object itself is marked empty.
        ads.n2->Last().loaded = false;
    }
    if (name.find("N3") == 0) ads.n3->defaultReady = false;
    (check->*GetParam().show)();
    // Network 3 may have accepted the show and be waiting for its result. Failing it brings out
    // the toast that names it; where nothing waits, the toast has already been shown.
    if (!ads.n3->waiting.empty()) ads.n3->Answer(ShowResult::Failed);
    EXPECT_EQ(Toasts(GetParam().toast), 1);
    for (const std::string& shown : ads.Shows()) EXPECT_EQ(shown[0], name[1]) << "only the named network shows";
}

// The toast texts are matched exactly. The network 3 video says failed and not not ready, since
// its trouble shows only in the answer.
INSTANTIATE_TEST_SUITE_P(
    Networks, DisplayCheckTest,
    ::testing::Values(CheckCase{"N1Interstitial", &game::AdAdapter::ShowNetwork1Interstitial, "Network 1 interstitial not ready to display"},
                      CheckCase{"N1Video", &game::AdAdapter::ShowNetwork1RewardVideo, "Network 1 rewarded video not ready to display"},
                      CheckCase{"N2Interstitial", &game::AdAdapter::ShowNetwork2Interstitial, "Network 2 interstitial not ready to display"},
                      CheckCase{"N2Video", &game::AdAdapter::ShowNetwork2RewardVideo, "Network 2 rewarded video not ready to display"},
                      CheckCase{"N3Interstitial", &game::AdAdapter::ShowNetwork3Ad, "Network 3 interstitial not ready to display"},
                      CheckCase{"N3Video", &game::AdAdapter::ShowNetwork3RewardedVideoAd, "Network 3 rewarded video failed to display"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
