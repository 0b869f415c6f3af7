// Our desktop ad networks against a real HTTP server on 127.0.0.1: the sample house ads load and
// show over the game with the clock held; no fill, a broken document, a picture bomb and a host
// that never answers each end as a failed load by the deadline while frames keep running.
#include <gtest/gtest.h>

#include <chrono>
#include <mutex>

#include "app/UiRobot.h"
#include "engine/core/Input.h"
#include "engine/core/Settings.h"
#include "engine/render/ImageCodec.h"
#include "engine/ui/Widgets.h"
#include "services/ads/desktop/DesktopNetworks.h"
#include "tests/ads/AdsFixture.h"
#include "tests/support/LoopbackServer.h"

using namespace adstest;
using services::ads::DesktopNetwork1;
using services::ads::DesktopNetwork3;
using services::ads::HouseAdOverlay;
using testsupport::RunFramesUntil;

namespace {

// Loads ads over HTTP from a loopback server, which serves the sample ad folder plus a few routes
// built to go wrong. A test points a network at it through the host setting, runs frames until the
// ready or failed event has filled the fixture's fields, then shows the ad and steps time to check
// closing, input and tracking requests. HouseAdSessionTest adds the session controller and the
// adapter on top and follows a reward down to the stored coins. The request log is written by the
// server and read by the test, so both take the mutex.
int Coins() { return engine::Prefs::GetInt("TotalCoins", 0); }

class HouseAdNetworkTest : public testsupport::GameHarness {
protected:
    // Routes and logger are registered before server.Start, because from then on the server's
    // threads use them. The routes under /odd break the load at different stages: no ad in the
    // document, a document that does not parse, and an unusable picture.
    void SetUp() override {
        GameHarness::SetUp();
        Application::SetReachabilityOverride(Application::ReachabilityOverride::Online);
        server.Mount(std::string(DINOHAUL_ASSET_DIR) + "/remote/ads");
        server.server.Get("/odd/nofill/interstitial.xml", [](const auto&, httplib::Response& res) {
            res.set_content(R"(<VAST version="4.1"/>)", "application/xml");
        });
        server.server.Get("/odd/broken/interstitial.xml", [](const auto&, httplib::Response& res) {
            res.set_content("<VAST version=\"4.1\"><Ad><InLine><Creatives>", "application/xml");
        });
        server.server.Get("/odd/bomb/interstitial.xml", [this](const auto&, httplib::Response& res) {
            res.set_content(PictureAd(server.Url("/odd/bomb.png")), "application/xml");
        });
        server.server.Get("/odd/bomb.png", [](const auto&, httplib::Response& res) {
            // A tiny file whose header claims a picture of 60000 x 60000.
            std::vector<std::uint8_t> png = engine::ImageCodec::EncodePng(engine::Bitmap(4, 4));
            // A PNG's signature, first chunk length and chunk type take 16 bytes, then come width
            // and height as four big-endian bytes each. The loop writes bytes 16 to 19 and then 20
            // to 23; 0xEA60 is 234 * 256 + 96 = 60000. Decoded at four bytes a pixel that would be
            // 14.4 GB.
            for (int i = 0; i < 2; ++i) {
                png[16 + 4 * i] = 0;
                png[17 + 4 * i] = 0;
                png[18 + 4 * i] = 0xEA;
                png[19 + 4 * i] = 0x60;
            }
            res.set_content(std::string(png.begin(), png.end()), "image/png");
        });
        server.server.set_logger([this](const httplib::Request& req, const httplib::Response&) {
            std::lock_guard<std::mutex> lock(mutex);
            std::string query;
            // The query is put together again from the parsed parameters, which httplib keeps
            // sorted by key. A fragment to search for must therefore name ad before e, whatever
            // order the request used.
            for (const auto& [k, v] : req.params) query += (query.empty() ? "?" : "&") + k + "=" + v;
            requests.push_back(req.path + query);
        });
        server.Start();
        // Two seconds is below the 5 s that a test usually waits for an answer, so a load that
        // hangs ends as a reported failure and not as a wait that ran out.
        engine::Settings::Override("ad-timeout", "2");
        EmptyScene("Game");
    }
    void TearDown() override {
        // The server stops first, so its handlers no longer touch the fixture while the rest is
        // taken down. The URL opener is removed because the tests' openers hold references to
        // their own locals.
        server.Stop();
        GameHarness::TearDown();
        engine::Settings::Clear();
        Application::SetReachabilityOverride(Application::ReachabilityOverride::Auto);
        Application::SetUrlOpener(nullptr);
    }

    static std::string PictureAd(const std::string& picture) {
        return R"(<VAST version="4.1"><Ad><InLine><Creatives><Creative><Linear><Duration>00:00:05</Duration>
            </Linear></Creative><Creative><CompanionAds><Companion><StaticResource creativeType="image/png">)" +
               picture + "</StaticResource></Companion></CompanionAds></Creative></Creatives></InLine></Ad></VAST>";
    }
    int Requested(const std::string& fragment) {
        std::lock_guard<std::mutex> lock(mutex);
        int n = 0;
        for (const auto& r : requests) n += r.find(fragment) != std::string::npos;
        return n;
    }
    /// Network 1 with its interstitial asked for, from the given host.
    std::shared_ptr<DesktopNetwork1> Network1From(const std::string& host) {
        // The host is set before the network is created, and the listeners are added before the
        // load is asked for, so neither the setting nor an early answer can be missed.
        engine::Settings::Override("ad-host-1", host);
        auto n1 = std::make_shared<DesktopNetwork1>();
        n1->InterstitialReady.Add([this] { ready = true; });
        n1->InterstitialLoadFailed.Add([this](std::string why) { failure = why; });
        n1->Init("k3y", services::ads::Network1::AdUnit::Interstitial);
        n1->LoadInterstitial();
        return n1;
    }
    bool Answered() const { return ready || !failure.empty(); }
    static bool Pressable(const std::string& name) { return app::UiRobot::Find(name) != nullptr; }

    testsupport::LoopbackServer server;
    std::mutex mutex;
    std::vector<std::string> requests;
    bool ready = false;
    std::string failure;
};

TEST_F(HouseAdNetworkTest, AnInterstitialLoadsShowsOverTheGameAndClosesAfterThreeSeconds) {
    std::vector<std::string> opened;
    Application::SetUrlOpener([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    auto n1 = Network1From(server.Url("/network1"));
    RunFramesUntil([&] { return Answered(); }, 5);
    ASSERT_TRUE(ready) << failure;
    EXPECT_EQ(Requested("/network1/interstitial.xml?appKey=k3y"), 1) << "the app key goes with the request";
    EXPECT_EQ(Requested("/network1/interstitial.png"), 1);
    EXPECT_TRUE(n1->IsInterstitialReady());

    bool closed = false;
    n1->InterstitialClosed.Add([&] { closed = true; });
    n1->ShowInterstitial();
    ASSERT_TRUE(HouseAdOverlay::Showing());
    EXPECT_EQ(engine::Time::timeScale, 0.0f) << "the game's clock is held";
    // The ad's own time passes although the game clock stands at 0: 1 s here and 2.2 s below make
    // 3.2 s, just past the 3 s before it may be closed.
    testsupport::StepSeconds(1);
    EXPECT_EQ(engine::Time::timeScale, 0.0f);
    EXPECT_FALSE(Pressable("AdCloseBtn")) << "not closable in its first 3 s";
    ASSERT_TRUE(Press("AdCreative"));
    EXPECT_EQ(opened, std::vector<std::string>{"https://example.com/dinohaul"});
    testsupport::StepSeconds(2.2);
    ASSERT_TRUE(Press("AdCloseBtn"));
    EXPECT_TRUE(closed);
    EXPECT_FALSE(HouseAdOverlay::Showing());
    EXPECT_EQ(engine::Time::timeScale, 1.0f);
    // Fired and forgotten: they arrive in any order, so every one is awaited.
    const char* events[] = {"impression", "start", "skip", "closeLinear"};
    // Each event is awaited at least once before the exact counts are checked; counting at once
    // would race with requests still under way.
    RunFramesUntil([&] {
        for (const char* event : events)
            if (Requested(std::string("/network1/track.txt?ad=interstitial&e=") + event) == 0) return false;
        return true;
    }, 5);
    for (const char* event : events)
        EXPECT_EQ(Requested(std::string("/network1/track.txt?ad=interstitial&e=") + event), 1) << event;
    EXPECT_EQ(Requested("ad=interstitial&e=complete"), 0) << "closed before its end";
    EXPECT_FALSE(n1->IsInterstitialReady()) << "an ad shows once";
}

/// Presses and lets go of a key, a frame apart.
void TapKey(engine::KeyCode key) {
    engine::Input::QueueKey(key, true);
    testsupport::StepFrames(1);
    engine::Input::QueueKey(key, false);
    testsupport::StepFrames(2);
}

TEST_F(HouseAdNetworkTest, TheKeyboardReachesOnlyTheCloseButtonOfAnAd) {
    int links = 0;
    Application::SetUrlOpener([&](const std::string&) { return ++links > 0; });
    auto n1 = Network1From(server.Url("/network1"));
    RunFramesUntil([&] { return Answered(); }, 5);
    ASSERT_TRUE(ready) << failure;
    n1->ShowInterstitial();
    auto tap = [] { TapKey(engine::KeyCode::Return); };
    // The first Enter comes about 1 s in, when the ad may not be closed yet and a key falling
    // through to the picture would open its link. The second comes after at least 3.5 s and closes
    // the ad.
    testsupport::StepSeconds(1);
    tap();
    EXPECT_TRUE(HouseAdOverlay::Showing());
    EXPECT_EQ(links, 0) << "Enter opens no link";
    testsupport::StepSeconds(2.5);
    tap();
    EXPECT_FALSE(HouseAdOverlay::Showing()) << "once closable, Enter closes it";
}

/// Counts the frames in which the game sees the back key.
class BackKeyWatcher : public engine::Component {
public:
    int seen = 0;
    void Update() override { seen += engine::Input::BackPressed(); }
};

TEST_F(HouseAdNetworkTest, TheBackKeyGoesToTheAdAndNeverToTheGameUnderIt) {
    auto n1 = Network1From(server.Url("/network1"));
    RunFramesUntil([&] { return Answered(); }, 5);
    ASSERT_TRUE(ready) << failure;
    // One watcher updates before the ad in a frame and one after it.
    auto* before = engine::GameObject::Create("Before")->AddComponent<BackKeyWatcher>();
    // The ad must be created between the two watchers. The earlier one would catch a key that the
    // ad takes only when its own update runs, the later one a press that slips through once the ad
    // has closed in that frame.
    n1->ShowInterstitial();
    auto* after = engine::GameObject::Create("After")->AddComponent<BackKeyWatcher>();
    auto back = [] { TapKey(engine::KeyCode::Escape); };
    testsupport::StepSeconds(1);
    back();
    EXPECT_TRUE(HouseAdOverlay::Showing()) << "not closable in its first 3 s";
    testsupport::StepSeconds(2.5);
    back();
    EXPECT_FALSE(HouseAdOverlay::Showing()) << "once closable, back closes it";
    EXPECT_EQ(before->seen, 0);
    EXPECT_EQ(after->seen, 0) << "the press that closed the ad is not seen again in its frame";
    // Proves that the zeros above come from the ad holding the key and not from watchers that see
    // nothing.
    back();
    EXPECT_EQ(before->seen, 1) << "with the ad gone the game has its back key again";
    EXPECT_EQ(after->seen, 1);
}

TEST_F(HouseAdNetworkTest, ThePauseStateHoldsTheCountdownOfNetwork1sAd) {
    auto n1 = Network1From(server.Url("/network1"));
    RunFramesUntil([&] { return Answered(); }, 5);
    ASSERT_TRUE(ready) << failure;
    n1->ShowInterstitial();
    testsupport::StepSeconds(1);
    n1->OnApplicationPause(true);
    // Frames keep running through these 10 s, so only the pause can hold the ad. Counted time is 1
    // s before and 2.5 s after, 3.5 s in all, which is past the 3 s limit and takes the countdown
    // from 5 to 3.
    testsupport::StepSeconds(10);
    auto* countdown = engine::GameObject::Find("AdCountdown")->GetComponent<engine::Text>();
    EXPECT_EQ(countdown->text, "Ad ends in 5");
    EXPECT_FALSE(Pressable("AdCloseBtn")) << "the 3 s before it may close wait too";
    n1->OnApplicationPause(false);
    testsupport::StepSeconds(2.5);
    EXPECT_TRUE(Pressable("AdCloseBtn"));
    EXPECT_EQ(countdown->text, "Ad ends in 3");
}

struct FailCase {
    const char* name;
    const char* path;  ///< the network's host under the server
    const char* why;   ///< part of the reason given
};

class FailedLoadTest : public HouseAdNetworkTest, public ::testing::WithParamInterface<FailCase> {};

TEST_P(FailedLoadTest, EndsAsAFailedLoad) {
    auto n1 = Network1From(server.Url(GetParam().path));
    RunFramesUntil([&] { return Answered(); }, 5);
    EXPECT_FALSE(ready);
    EXPECT_NE(failure.find(GetParam().why), std::string::npos) << failure;
    EXPECT_FALSE(n1->IsInterstitialReady());
    n1->ShowInterstitial();
    EXPECT_FALSE(HouseAdOverlay::Showing());
}

// The first two fail on the document itself, the third only at its picture, and the last because
// nothing is served at that path. Each reason is matched by a fragment, so the wording around it
// may change.
INSTANTIATE_TEST_SUITE_P(Hosts, FailedLoadTest,
                         ::testing::Values(FailCase{"NoFill", "/odd/nofill", "no fill"},
                                           FailCase{"BrokenVast", "/odd/broken", "not XML"},
                                           FailCase{"PictureBomb", "/odd/bomb", "picture cannot be used"},
                                           FailCase{"MissingDocument", "/odd/none", "404"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HouseAdNetworkTest, AHostThatNeverAnswersFailsByTheDeadlineWhileFramesRun) {
    testsupport::SilentServer silent;
    // Wall time is measured, not game time, since the deadline concerns a real transfer. The wait
    // may last 20 s, longer than the 15 s limit below, so a late failure shows up as too slow
    // rather than as no answer.
    const auto started = std::chrono::steady_clock::now();
    auto n1 = Network1From(silent.Url("/ads"));
    int frames = RunFramesUntil([&] { return Answered(); }, 20);
    const double took = testsupport::SecondsSince(started);
    EXPECT_FALSE(ready);
    EXPECT_FALSE(failure.empty());
    // Well short of the transfer's default 30 s: the ad's own 2 s deadline ended it.
    EXPECT_LT(took, 15) << "the 2 s deadline ends it";
    EXPECT_GT(frames, 100) << "the frame loop kept running meanwhile";
}

TEST_F(HouseAdNetworkTest, WithoutAHostOrOfflineNothingIsEverReadyAndNothingWaits) {
    auto n1 = Network1From("");
    EXPECT_FALSE(Answered()) << "the answer comes on a later frame";
    testsupport::StepFrames(2);
    EXPECT_NE(failure.find("no ad host"), std::string::npos);
    failure.clear();
    Application::SetReachabilityOverride(Application::ReachabilityOverride::Offline);
    // The host works this time, so only the offline state can stop the load, and the zero count
    // below shows that no request left.
    auto offline = Network1From(server.Url("/network1"));
    testsupport::StepFrames(2);
    EXPECT_EQ(failure, "offline");
    EXPECT_EQ(Requested("interstitial.xml"), 0);
}

TEST_F(HouseAdNetworkTest, Network3AnswersAShowWithNothingReadyOnALaterFrame) {
    engine::Settings::Override("ad-host-3", "");
    DesktopNetwork3 n3;
    n3.Initialize("game-3");
    // The result starts at the enum's zero value, which could pass for an outcome, so this flag
    // tells whether the callback has run.
    bool answered = false;
    services::ads::Network3::ShowResult result{};
    n3.Show("rewardedVideo", {[&](auto r) {
        answered = true;
        result = r;
    }});
    EXPECT_FALSE(answered);
    testsupport::StepFrames(2);
    EXPECT_TRUE(answered);
    EXPECT_EQ(result, services::ads::Network3::ShowResult::Failed);
}

// The whole path: the session controller asks, the adapter picks the network, the house ad shows.
class HouseAdSessionTest : public HouseAdNetworkTest {
protected:
    void SetUp() override {
        HouseAdNetworkTest::SetUp();
        // Hosts are set, then the desktop networks installed, then the adapter created, so that
        // each step finds the one before it in place.
        for (int n : {1, 2, 3}) engine::Settings::Override("ad-host-" + std::to_string(n), server.Url("/network" + std::to_string(n)));
        services::ads::AdNetworks::Install(services::ads::DesktopAdNetworks());
        engine::Prefs::SetString("IsGotWelcomeGift", "true");
        engine::GameObject* object = engine::GameObject::Create("AdManager");
        session = object->AddComponent<AdManager>();
        session->IsMenuLoaded = true;
        // With network 2 alone in the video list, the rotation cannot send the reward anywhere
        // else.
        session->RotationVideoAdsList = {2};
        object->AddComponent<game::CallbacksController>();
        adapter = object->AddComponent<AdController>();
        adapter->Network2RewardID = "unit-rewarded";
        engine::SceneManager::DontDestroyOnLoad(object);
        testsupport::StepFrames(1);
        // Entering the page starts the video preload; waiting for it here lets each test show a
        // reward at once.
        session->RunActions(PageType::InGame, 1, 0);
        RunFramesUntil([&] { return adapter->Network2RewardVideo->IsLoaded(); }, 5);
        ASSERT_TRUE(adapter->Network2RewardVideo->IsLoaded());
    }
    void TearDown() override {
        HouseAdNetworkTest::TearDown();
        services::ads::AdNetworks::Install({});
    }
    AdManager* session = nullptr;
    AdController* adapter = nullptr;
};

TEST_F(HouseAdSessionTest, ARewardedVideoPaysWhenItsCountdownEnds) {
    EXPECT_EQ(Requested("/network2/rewarded.xml?adUnit=unit-rewarded"), 1);
    session->ShowRewardVideo(50, RewardType::Coins);
    ASSERT_TRUE(HouseAdOverlay::Showing());
    // The coins must come between 9.5 s and 13.5 s: none while the countdown runs, and by the
    // later check the ad has paid and closed without a press.
    testsupport::StepSeconds(9.5);
    EXPECT_EQ(Coins(), 0) << "not before the end";
    EXPECT_EQ(engine::Time::timeScale, 0.0f);
    testsupport::StepSeconds(4);
    EXPECT_FALSE(HouseAdOverlay::Showing()) << "it closes by itself after the reward";
    EXPECT_EQ(Coins(), 50);
    EXPECT_EQ(engine::Time::timeScale, 1.0f);
    // Fired and forgotten, in any order: both are awaited.
    RunFramesUntil([&] {
        return Requested("/network2/track.txt?ad=rewarded&e=closeLinear") > 0 &&
               Requested("/network2/track.txt?ad=rewarded&e=complete") > 0;
    }, 5);
    EXPECT_EQ(Requested("/network2/track.txt?ad=rewarded&e=complete"), 1);
    EXPECT_EQ(Requested("/network2/track.txt?ad=rewarded&e=skip"), 0);
    // The first request came from the preload in SetUp, so a count of 2 means that one more load
    // followed the show.
    RunFramesUntil([&] { return Requested("/network2/rewarded.xml") == 2; }, 5);
    EXPECT_EQ(Requested("/network2/rewarded.xml"), 2) << "the next video loads at once";
}

TEST_F(HouseAdSessionTest, ARewardedVideoClosedEarlyPaysNothing) {
    std::vector<bool> results;
    session->ShowRewardVideoWithCallback([&](bool rewarded) { results.push_back(rewarded); });
    // 4 s is past the 3 s before closing is allowed and well short of the countdown's end, which
    // has not come at 9.5 s either.
    testsupport::StepSeconds(4);
    ASSERT_TRUE(Press("AdCloseBtn"));
    testsupport::StepSeconds(1);
    EXPECT_EQ(results, std::vector<bool>{false});
    EXPECT_FALSE(adapter->IsRewardVideoRequested);
}

}  // namespace
