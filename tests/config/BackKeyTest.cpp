// The back key over the session pages (web pages, exit page, the game's own exit pop-up), and
// the one-time switch to full screen.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Prefs.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/tween/TweenSystem.h"
#include "game/config/ExitPopUp.h"
#include "game/config/WebViewController.h"
#include "tests/config/RemoteConfigFixture.h"
#include "tests/webview/ScriptedActivity.h"

using engine::Application;
using game::ExitPopUp;
using game::WebViewController;

namespace {

// Drives the Escape key through queued input and checks which page answers it. An open web page is
// hidden first; otherwise the key brings up the web exit page or, offline or without an exit link,
// the game's own pop-up. SetUp starts the game, each test then picks a network state, and the
// scripted activity records the native calls and can be told to fail one. The full-screen fixture
// leaves the start to its tests, because the Screen flags must be set before the game runs.
class BackKeyTest : public testsupport::GameHarness {
protected:
    // The activity and the stored gift flag come before Start(), so the starting components
    // already find both. Two frames then pass before a test sends its first key.
    void SetUp() override {
        GameHarness::SetUp();
        activity = testsupport::ScriptedActivity::Install();
        engine::Prefs::SetString("IsGotWelcomeGift", "true");
        Start();
        testsupport::StepFrames(2);
    }
    // The reachability override is set through a static function and does not belong to the
    // fixture, so it goes back to Auto here instead of staying at whatever the test chose.
    void TearDown() override {
        Application::SetReachabilityOverride(Application::ReachabilityOverride::Auto);
        testsupport::ScriptedActivity::Uninstall();
        GameHarness::TearDown();
    }
    static void Online(bool on) {
        Application::SetReachabilityOverride(on ? Application::ReachabilityOverride::Online
                                                : Application::ReachabilityOverride::Offline);
    }
    /// Escape down on one frame and up on the next, as a key press arrives.
    static void PressBack() {
        engine::Input::QueueKey(engine::KeyCode::Escape, true);
        testsupport::StepFrames(1);
        engine::Input::QueueKey(engine::KeyCode::Escape, false);
        // The release gets a frame of its own, so one PressBack moves the game on by two frames
        // and leaves the key up for the next press.
        testsupport::StepFrames(1);
    }
    // Dereferences the singleton unchecked, so it is usable only while the game started in SetUp
    // is alive.
    static WebViewController& Web() { return *WebViewController::instance; }
    static ExitPopUp& Exit() { return *ExitPopUp::instance; }
    std::shared_ptr<testsupport::ScriptedActivity> activity;
};

TEST_F(BackKeyTest, OnlineTheKeyHidesTheMoreGamesPage_ThenShowsAndHidesTheExitPage) {
    Online(true);
    game::AdManager::instance->ExitLink = "http://127.0.0.1:1/exit.html";
    game::AdManager::instance->ShowMoreGames();
    ASSERT_TRUE(Web().showWebView);
    PressBack();
    EXPECT_FALSE(Web().showWebView);
    EXPECT_FALSE(Web().showExitView);
    PressBack();
    EXPECT_TRUE(Web().showExitView);
    PressBack();
    EXPECT_FALSE(Web().showExitView);
    EXPECT_FALSE(Exit().isNativeExtiOpened) << "the game's own pop-up stayed shut";
    std::vector<std::string> calls = activity->Methods();
    // Drops whatever was recorded before the more-games page was shown, so only the page changes
    // are compared. If that call never came, find returns the end, the list becomes empty and the
    // comparison fails.
    calls.erase(calls.begin(), std::find(calls.begin(), calls.end(), "showMoreGamesView"));
    EXPECT_EQ(calls, (std::vector<std::string>{"showMoreGamesView", "hideWebView", "showExitView", "hideWebView"}));
}

TEST_F(BackKeyTest, GameTimeStandsStillWhileAWebPageCoversTheGame) {
    using engine::Time;
    Online(true);
    game::AdManager::instance->ExitLink = "http://127.0.0.1:1/exit.html";
    // Exact comparison is right here: a held clock adds nothing, so the value stays identical
    // while two seconds of frames run.
    auto standsStill = [] {
        double before = Time::time;
        testsupport::StepSeconds(2);
        return Time::time == before;
    };
    PressBack();
    ASSERT_TRUE(Web().showExitView);
    EXPECT_TRUE(standsStill()) << "the level clock must not run under the exit page";
    Web().gameHideWebView("");  // the page's own "keep playing" link
    EXPECT_FALSE(standsStill());
    EXPECT_EQ(Time::timeScale, 1);

    game::AdManager::instance->MgLink = "http://127.0.0.1:1/moregames.html";
    game::AdManager::instance->ShowMoreGames();
    EXPECT_TRUE(standsStill());
    PressBack();
    EXPECT_FALSE(standsStill()) << "the back key closed the page";

    // Makes the activity refuse the native call. A hold on the clock that was taken for the page
    // and not given back would freeze the game with no page left to close.
    activity->failing.insert("showMoreGamesView");
    game::AdManager::instance->ShowMoreGames();
    EXPECT_FALSE(standsStill()) << "a page that never showed holds nothing";
}

TEST_F(BackKeyTest, OfflineTheKeyOpensAndClosesTheGamesOwnPopUp) {
    Online(false);
    PressBack();
    ASSERT_TRUE(Exit().isNativeExtiOpened);
    EXPECT_TRUE(Exit().ExitInNoNet->activeSelf());
    // It slides in from above and its buttons grow in after it, "yes" first.
    EXPECT_GT(Exit().PopUp->transform->LocalPosition().y, 100);
    // 0.45 s falls inside the staggered growth, when "yes" is already larger than "no". After one
    // more second both the slide and the growth have settled, within the tolerances below.
    testsupport::StepSeconds(0.45);
    EXPECT_GT(Exit().YesBtn->transform->LocalScale().x, Exit().NoBtn->transform->LocalScale().x);
    testsupport::StepSeconds(1);
    EXPECT_NEAR(Exit().PopUp->transform->LocalPosition().y, 0, 1);
    EXPECT_NEAR(Exit().NoBtn->transform->LocalScale().x, 1, 0.05);
    PressBack();
    EXPECT_FALSE(Exit().isNativeExtiOpened);
    EXPECT_FALSE(Exit().ExitInNoNet->activeSelf());
}

// Being online is not enough for the web exit page: without a link to it the key falls back to the
// pop-up, and a second press shuts that again as it does offline.
TEST_F(BackKeyTest, OnlineWithoutAnExitPageTheGamesOwnPopUpOpens) {
    Online(true);
    game::AdManager::instance->ExitLink = "";
    PressBack();
    EXPECT_TRUE(Exit().isNativeExtiOpened);
    EXPECT_FALSE(Web().showExitView);
    PressBack();
    EXPECT_FALSE(Exit().isNativeExtiOpened);
}

TEST_F(BackKeyTest, NoClosesTheQuestion) {
    Online(false);
    PressBack();
    ASSERT_TRUE(Exit().isNativeExtiOpened);
    // Gives the buttons time to grow in before one of them is pressed.
    testsupport::StepSeconds(1.2);
    ASSERT_TRUE(Press("NoBtn"));
    EXPECT_FALSE(Exit().isNativeExtiOpened);
}

TEST_F(BackKeyTest, YesQuitsTheGame) {
    Online(false);
    PressBack();
    testsupport::StepSeconds(1.2);
    ASSERT_TRUE(Press("YesBtn"));
    // Quitting only raises a request here, so the process lives on and the test can read it.
    EXPECT_TRUE(engine::Engine::QuitRequested());
}

// ---- full screen --------------------------------------------------------------------------

class FullScreenTest : public testsupport::GameHarness {
protected:
    // The Screen flags are static and outlive the game, so they are cleared for the next test.
    void TearDown() override {
        engine::Screen::hasWindow = false;
        engine::Screen::fullScreen = false;
        GameHarness::TearDown();
    }
};

TEST_F(FullScreenTest, TheFirstRunWithAWindowSwitchesOnceASecondAfterStart) {
    engine::Screen::hasWindow = true;
    engine::Screen::fullScreen = true;  // say the player started in full screen
    Start();
    testsupport::StepFrames(1);
    EXPECT_FALSE(engine::Screen::fullScreen) << "out of full screen at once";
    // The two checks bracket the one-second delay: about 0.9 s after the start the switch has not
    // happened, and at about 1.1 s it has.
    testsupport::StepSeconds(0.9);
    EXPECT_FALSE(engine::Screen::fullScreen);
    testsupport::StepSeconds(0.2);
    EXPECT_TRUE(engine::Screen::fullScreen);
    EXPECT_EQ(engine::Prefs::GetInt("EnableFullScreen"), 1);

    engine::Screen::fullScreen = false;  // the player left full screen; the next run leaves it so
    // Stored preferences survive a relaunch, so the 1 written by the first run is still there. Two
    // seconds is well past the delay, so a second switch would have shown by then.
    Relaunch();
    testsupport::StepSeconds(2);
    EXPECT_FALSE(engine::Screen::fullScreen);
}

// Without a window the key is stored just the same, but the flag stays off and the switch's log
// line is not written.
TEST_F(FullScreenTest, AHeadlessRunOnlyStoresTheKey) {
    engine::Screen::hasWindow = false;
    Start();
    testsupport::StepSeconds(2);
    EXPECT_FALSE(engine::Screen::fullScreen);
    EXPECT_EQ(engine::Prefs::GetInt("EnableFullScreen"), 1);
    EXPECT_FALSE(engine::Log::Contains("------- ShowFullScreen"));
}

}  // namespace
