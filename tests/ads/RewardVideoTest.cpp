// Rewarded videos end to end through the scripted networks: who gets the result, how often, and
// what the coins pop-up says.
#include <gtest/gtest.h>

#include "engine/ui/Widgets.h"
#include "tests/ads/AdsFixture.h"

using namespace adstest;

namespace {

/// Stands for a page that asked for a video.
class PageProbe : public engine::Component {};

// Nothing here plays a real video: a test asks session for one, then raises network 1's events by
// hand and looks at what came of them. Recorder() makes the page's callback, and the outcomes it
// is given are read back from results.
class RewardVideoTest : public AdsFixture {
protected:
    /// Network 1 has a video; the rotation starts on it.
    void SetUp() override {
        // The base set-up has to come first, because the next line already uses its scripted
        // networks.
        AdsFixture::SetUp();
        ads.n1->videoAvailable = true;
    }
    /// Network 1's video plays to its end and is closed.
    void WatchToTheEnd() {
        // This is the plain order, with the reward before the close. VideoEventsTest below covers
        // swapped, doubled and missing events.
        ads.n1->RewardedVideoOpened.Invoke();
        ads.n1->RewardedVideoRewarded.Invoke("rewardedVideo");
        ads.n1->RewardedVideoClosed.Invoke();
    }
};

// With a callback the reward is the page's own business, so the session must neither credit coins
// nor open the pop-up.
TEST_F(RewardVideoTest, AWatchedVideoCallsThePagesCallbackOnceAndCreditsNothing) {
    session->ShowRewardVideoWithCallback(Recorder());
    ASSERT_EQ(ads.Shows(), std::vector<std::string>{"1v"});
    EXPECT_EQ(session->AdIndexAtVideoRAdsList, 1) << "the video rotation moves on";
    WatchToTheEnd();
    // A second close for a video that has already ended must not reach the callback again.
    ads.n1->RewardedVideoClosed.Invoke();
    // Results can arrive some time after the events, so six seconds pass before counting them. A
    // late duplicate would then show up in results.
    Run(6);
    EXPECT_EQ(results, std::vector<bool>{true});
    EXPECT_EQ(Coins(), 0);
    EXPECT_FALSE(CoinsPopUp().IsShowing());
}

// Without a callback the session pays by itself: the 50 asked for lands in Coins() and is named in
// the pop-up.
TEST_F(RewardVideoTest, AVideoForCoinsCreditsThemWithTheCoinsPopUp) {
    session->ShowRewardVideo(50, RewardType::Coins);
    WatchToTheEnd();
    EXPECT_EQ(Coins(), 50);
    ASSERT_TRUE(CoinsPopUp().IsShowing());
    EXPECT_EQ(CoinsPopUp().Desc->text, "Thank you for Watching!");
    EXPECT_EQ(CoinsPopUp().RewardDesc->text, "Your reward 50 Coins");
    EXPECT_TRUE(Logged("------ Give coins as reward"));
}

// The amount is passed here too, yet without a callback nothing is paid for DoubleCoins. The log
// line is the one trace of the reward.
TEST_F(RewardVideoTest, DoubleCoinsWithoutACallbackOnlyLogs) {
    session->ShowRewardVideo(50, RewardType::DoubleCoins);
    WatchToTheEnd();
    EXPECT_EQ(Coins(), 0);
    EXPECT_FALSE(CoinsPopUp().IsShowing());
    EXPECT_TRUE(Logged("----- Give Double coins as reward"));
}

// Opened and closed with no reward event between them means the video was not watched to its end.
TEST_F(RewardVideoTest, AVideoClosedEarlyGivesNothing) {
    session->ShowRewardVideo(50, RewardType::Coins);
    ads.n1->RewardedVideoOpened.Invoke();
    ads.n1->RewardedVideoClosed.Invoke();
    Run(1);
    EXPECT_EQ(Coins(), 0);
    // The request has to be over even though nothing was earned.
    EXPECT_FALSE(adapter->IsRewardVideoRequested);
}

TEST_F(RewardVideoTest, WithAnEmptyVideoRotationTheCallbackWaitsForTheNextVideoEnd) {
    session->RotationVideoAdsList = {};
    // The index is set afresh after each change to the rotation list, here for an empty list and
    // further down for the list with network 1.
    session->SetInitialAdIndex();
    session->ShowRewardVideoWithCallback(Recorder());
    EXPECT_TRUE(ads.Shows().empty());
    EXPECT_TRUE(session->RewardSuccessEvent) << "the callback stays pending";
    // The list comes back; a video for coins ends and its result goes to the pending callback.
    session->RotationVideoAdsList = {1};
    session->SetInitialAdIndex();
    session->ShowRewardVideo(50, RewardType::Coins);
    WatchToTheEnd();
    EXPECT_EQ(results, std::vector<bool>{true});
    // The video asked for 50 coins, but the pending callback took its result, so no coins are
    // credited.
    EXPECT_EQ(Coins(), 0);
}

// Unlike the empty rotation above, the list has network 1 here, but that network has no video. The
// player is told by a toast.
TEST_F(RewardVideoTest, NothingReadyShowsTheToastAndKeepsTheCallback) {
    ads.n1->videoAvailable = false;
    session->ShowRewardVideoWithCallback(Recorder());
    EXPECT_EQ(Toasts("Video not ready to display"), 1);
    EXPECT_TRUE(session->RewardSuccessEvent);
    Run(6);
    // The callback is not told false either: it stays pending.
    EXPECT_TRUE(results.empty());
}

TEST_F(RewardVideoTest, DelayedCoinsSurviveASceneLoadAndNameTheirReason) {
    // The coroutine runs on session and not on an object of the page, and the scene load below
    // must not stop it.
    session->StartCoroutine(session->AddCoinsWithDelay(2, 30, RewardDescType::Rating));
    EmptyScene("NextPage");
    // The delay is 2 seconds: after 1.9 nothing has been paid, and after 1.9 + 0.2 = 2.1 the 30
    // coins are there.
    Run(1.9);
    EXPECT_EQ(Coins(), 0);
    Run(0.2);
    EXPECT_EQ(Coins(), 30);
    EXPECT_EQ(CoinsPopUp().Desc->text, "Thank you for Rating!");
}

// Both amounts are credited, 500 + 40 = 540, but silently. The reward type matters here: the same
// WatchVideo reason with RewardType::Coins does fill the pop-up, as the cases below show.
TEST_F(RewardVideoTest, TheWelcomeGiftAndTheSecondVideoOpenNoPopUp) {
    game::CallbacksController::instance->AddCoins(500, RewardDescType::WelcomeGift, RewardType::WelcomeGift);
    game::CallbacksController::instance->AddCoins(40, RewardDescType::WatchVideo, RewardType::WatchVideoAgain);
    EXPECT_EQ(Coins(), 540);
    EXPECT_FALSE(CoinsPopUp().IsShowing());
}

struct ThanksCase {
    RewardDescType reason;
    const char* text;
};

class CoinsPopUpTextTest : public RewardVideoTest, public ::testing::WithParamInterface<ThanksCase> {};

TEST_P(CoinsPopUpTextTest, TheThanksLineNamesTheReason) {
    // The marker tells a line that was cleared from one that was left alone.
    CoinsPopUp().Desc->text = "before";
    game::CallbacksController::instance->AddCoins(7, GetParam().reason, RewardType::Coins);
    EXPECT_EQ(CoinsPopUp().Desc->text, GetParam().text);
    EXPECT_EQ(CoinsPopUp().RewardDesc->text, "Your reward 7 Coins");
}

// There are three outcomes: a thanks line for the first three reasons, an emptied line for
// Notification and Other, and an untouched line for WelcomeGift, which still reads "before".
INSTANTIATE_TEST_SUITE_P(Reasons, CoinsPopUpTextTest,
                         ::testing::Values(ThanksCase{RewardDescType::WatchVideo, "Thank you for Watching!"},
                                           ThanksCase{RewardDescType::Sharing, "Thank you for Sharing!"},
                                           ThanksCase{RewardDescType::Rating, "Thank you for Rating!"},
                                           ThanksCase{RewardDescType::Notification, ""},
                                           ThanksCase{RewardDescType::Other, ""},
                                           ThanksCase{RewardDescType::WelcomeGift, "before"}));

TEST_F(RewardVideoTest, AnotherVideoFromThePopUpPaysWithoutASecondPopUp) {
    session->ShowRewardVideo(50, RewardType::Coins);
    WatchToTheEnd();
    ASSERT_TRUE(CoinsPopUp().IsShowing());
    Run(3.5);  // the close button grows in late
    // Network 1 is given a video again, so the second show does not depend on what the first one
    // left behind.
    ads.n1->videoAvailable = true;
    ASSERT_TRUE(Press("WatchVideoBtn"));
    EXPECT_EQ(ads.Shows().size(), 2u);
    EXPECT_TRUE(CoinsPopUp().IsShowing()) << "it stays open while the video plays";
    WatchToTheEnd();
    // The first video paid 50 and the one from the pop-up 40, which makes 90.
    EXPECT_EQ(Coins(), 90);
    EXPECT_FALSE(CoinsPopUp().IsShowing());
    // Two toasts differ just in the capital C of "Coins", and both are expected once.
    EXPECT_EQ(Toasts("40 coins added successfully"), 1);
    EXPECT_EQ(Toasts("40 Coins added successfully"), 1);
    EXPECT_FALSE(Logged("Your reward 40"));
}

TEST_F(RewardVideoTest, AnotherVideoThatIsNotWatchedLeavesThePopUpOpen) {
    // The pop-up is opened directly, without AddCoins, so the 10 it names is not credited and
    // Coins() stays at 0.
    CoinsPopUp().Open(10, RewardDescType::Sharing);
    CoinsPopUp().WatchVideoClick();
    ads.n1->RewardedVideoClosed.Invoke();
    Run(1);
    EXPECT_TRUE(CoinsPopUp().IsShowing());
    EXPECT_EQ(Coins(), 0);
}

// However a network reports the end of one video, its result is delivered once.
struct EventsCase {
    // Becomes the last part of the test's name, so it may hold letters and digits but no spaces.
    const char* name;
    std::vector<std::string> events;  ///< "r1" rewarded, "c1" closed, on network 1 or 2
    // What the callback should have been given, in order. An empty list means it was not called.
    std::vector<bool> results;
};

class VideoEventsTest : public RewardVideoTest, public ::testing::WithParamInterface<EventsCase> {};

TEST_P(VideoEventsTest, EachVideoReportsOnce) {
    ads.n1->videoAvailable = true;
    session->ShowRewardVideoWithCallback(Recorder());
    ASSERT_EQ(ads.Shows(), std::vector<std::string>{"1v"});
    // Events are replayed in the order listed. "wait" lets 0.2 s pass, and a string that matches
    // no branch does nothing.
    for (const std::string& e : GetParam().events) {
        if (e == "r1") ads.n1->RewardedVideoRewarded.Invoke("rewardedVideo");
        if (e == "c1") ads.n1->RewardedVideoClosed.Invoke();
        if (e == "r2") ads.n2->video.OnAdRewarded.Invoke({"coins", 1});
        if (e == "c2") ads.n2->video.OnAdClosed.Invoke();
        if (e == "wait") Run(0.2);
    }
    // Some cases end without the usual pair of events, so their result comes only after a wait: a
    // lone close gives false, a lone reward gives true.
    Run(6);
    EXPECT_EQ(results, GetParam().results);
    // The next video shows and reports on its own.
    ads.n1->videoAvailable = true;
    // The first show moved the rotation on, so it is put back to network 1, whose events
    // WatchToTheEnd() raises.
    session->RotationVideoAdsList = {1};
    session->SetInitialAdIndex();
    session->ShowRewardVideoWithCallback(Recorder());
    WatchToTheEnd();
    // Exactly one more result may come. In OnlyTheOtherNetworkReports the count goes from 0 to 1,
    // so the first callback, still waiting until then, is not called as well.
    EXPECT_EQ(results.size(), GetParam().results.size() + 1);
}

// The video runs on network 1, so r2 and c2 must not settle it. In ClosedJustBeforeRewarded the
// reward comes 0.2 s after the close and still gives true, so a close must not be judged at once.
INSTANTIATE_TEST_SUITE_P(
    Orders, VideoEventsTest,
    ::testing::Values(EventsCase{"RewardedThenClosed", {"r1", "c1"}, {true}},
                      EventsCase{"TwoRewardedTwoClosed", {"r1", "r1", "c1", "c1"}, {true}},
                      EventsCase{"ClosedJustBeforeRewarded", {"c1", "wait", "r1"}, {true}},
                      EventsCase{"ClosedOnly", {"c1"}, {false}},
                      EventsCase{"ClosedNeverComes", {"r1"}, {true}},
                      EventsCase{"TheOtherNetworkReportsToo", {"r2", "c2", "r1", "c1", "c2"}, {true}},
                      EventsCase{"OnlyTheOtherNetworkReports", {"c2", "r2"}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RewardVideoTest, APendingCallbackWhosePageWasUnloadedIsHarmless) {
    engine::Scene& page = EmptyScene("VideoPage");
    auto* owner = page.CreateObject("Owner")->AddComponent<PageProbe>();
    // The Ref is taken while the component is alive and tests false once it is gone, which a plain
    // pointer could not tell.
    engine::Ref<engine::Component> ownerRef(owner);
    bool called = false;
    // One flag covers both points: it turns true only if the callback runs and the owner no longer
    // exists by then.
    session->ShowRewardVideoWithCallback([ownerRef, &called](bool) { called = !ownerRef; });
    EmptyScene("OtherPage");
    WatchToTheEnd();
    EXPECT_TRUE(called) << "the callback ran and saw its page gone";
}

}  // namespace
