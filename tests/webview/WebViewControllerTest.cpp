// The web-view bridge on the session controller's object, talking to a scripted stand-in of the
// native activity: what it calls, with which links, how the back key walks the pages, and what
// the activity's callbacks (delivered by SendMessage) do to the game.
#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "game/config/WebViewController.h"
#include "game/session/AdManager.h"
#include "tests/webview/ScriptedActivity.h"
#include "tests/support/GameHarness.h"

namespace {

using engine::NativeArgs;
using game::AdManager;
using game::WebViewController;
using testsupport::ScriptedActivity;

const std::string id = "com.dinohaul.game";
const std::string moreGames = "http://127.0.0.1:8000/moregames.html";
const std::string exitPage = "http://127.0.0.1:8000/exit.html";

class WebViewControllerTest : public testsupport::GameHarness {
protected:
    void SetUp() override {
        GameHarness::SetUp();
        activity = ScriptedActivity::Install();
        engine::Application::SetUrlOpener([this](const std::string& url) {
            opened.push_back(url);
            return true;
        });
        Start();
        testsupport::StepFrames(1);  // the components start
        ASSERT_TRUE(WebViewController::instance);
        ASSERT_TRUE(AdManager::instance);
        // What the menu-ad document would have filled in.
        AdManager::instance->MgLink = moreGames;
        AdManager::instance->ExitLink = exitPage;
    }
    void TearDown() override {
        engine::Application::SetUrlOpener(nullptr);
        ScriptedActivity::Uninstall();
        GameHarness::TearDown();
    }
    WebViewController& bridge() { return *WebViewController::instance; }
    /// The activity calling back into the game, as the platform delivers it.
    static void Callback(const std::string& method, const std::string& argument) {
        engine::GameObject* session = engine::GameObject::Find("AdManager");
        ASSERT_NE(session, nullptr);
        EXPECT_TRUE(session->SendMessage(method, argument));
    }

    std::shared_ptr<ScriptedActivity> activity;
    std::vector<std::string> opened;
};

TEST_F(WebViewControllerTest, StartsTheActivityThenPreloadsTheExitPageBeforeTheMoreGamesPage) {
    ASSERT_FALSE(activity->calls.empty());
    EXPECT_EQ(activity->calls[0].method, "SetToastObj") << "called once the bridge starts";
    activity->calls.clear();

    EXPECT_TRUE(bridge().LoadDummyUrls());
    ASSERT_EQ(activity->calls.size(), 2u);
    EXPECT_EQ(activity->calls[0].method, "LoadDummyExitView");
    EXPECT_EQ(activity->calls[0].args, NativeArgs{exitPage});
    EXPECT_EQ(activity->calls[1].method, "LoadDummyMoreGamesView");
    EXPECT_EQ(activity->calls[1].args, NativeArgs{moreGames});
    for (const auto& call : activity->calls) EXPECT_EQ(call.openReferences, 1);
    EXPECT_EQ(activity->OpenReferences(), 0) << "each reference released after its call";
}

TEST_F(WebViewControllerTest, BackKeyHidesTheMoreGamesPageThenShowsTheExitPageThenHidesIt) {
    activity->calls.clear();
    EXPECT_TRUE(bridge().ShowMoreGames());
    EXPECT_TRUE(bridge().showWebView);
    ASSERT_EQ(activity->calls.size(), 1u);
    EXPECT_EQ(activity->calls[0].method, "showMoreGamesView");
    EXPECT_EQ(activity->calls[0].args, (NativeArgs{moreGames, id}));

    bridge().BackPressedAction();  // first press: the more-games page goes
    EXPECT_FALSE(bridge().showWebView);
    EXPECT_FALSE(bridge().showExitView);
    bridge().BackPressedAction();  // second: the exit page comes
    EXPECT_TRUE(bridge().showExitView);
    bridge().BackPressedAction();  // third: the exit page goes
    EXPECT_FALSE(bridge().showExitView);

    EXPECT_EQ(activity->Methods(), (std::vector<std::string>{"showMoreGamesView", "hideWebView", "showExitView", "hideWebView"}));
    EXPECT_EQ(activity->calls[2].args, (NativeArgs{exitPage, id}));
    EXPECT_TRUE(activity->calls[1].args.empty());
    EXPECT_EQ(activity->OpenReferences(), 0);
}

TEST_F(WebViewControllerTest, CallbacksOpenTheStorePageQuitAndClearTheFlags) {
    Callback("OpenLink", "com.dinohaul.ferry");
    EXPECT_TRUE(Logged("---------- OpenLink=com.dinohaul.ferry"));
    EXPECT_EQ(opened, std::vector<std::string>{"market://details?id=com.dinohaul.ferry"});

    bridge().ShowMoreGames();
    bridge().showExitView = true;
    Callback("gameHideWebView", "");
    EXPECT_FALSE(bridge().showWebView);
    EXPECT_FALSE(bridge().showExitView);
    // With both flags clear, the next back press asks for the exit page again.
    activity->calls.clear();
    bridge().BackPressedAction();
    EXPECT_EQ(activity->Methods(), std::vector<std::string>{"showExitView"});

    EXPECT_FALSE(engine::Engine::QuitRequested());
    Callback("ExitApp", "");
    EXPECT_TRUE(Logged("----------ExitApp---"));
    EXPECT_TRUE(engine::Engine::QuitRequested());
}

TEST_F(WebViewControllerTest, AFailedCallIsLoggedWithItsReasonAndReachesTheCaller) {
    activity->failing = {"showMoreGamesView", "LoadDummyExitView"};
    EXPECT_FALSE(bridge().ShowMoreGames());
    EXPECT_TRUE(Logged("WebViewActivity.showMoreGamesView failed: showMoreGamesView is scripted to fail"));
    EXPECT_TRUE(bridge().showWebView) << "the flag follows what was asked for";
    EXPECT_TRUE(bridge().BackPressedAction()) << "the next press hides it";
    EXPECT_FALSE(bridge().showWebView);

    // A failed preload of one page does not stop the other.
    activity->calls.clear();
    EXPECT_FALSE(bridge().LoadDummyUrls());
    EXPECT_EQ(activity->Methods(), (std::vector<std::string>{"LoadDummyExitView", "LoadDummyMoreGamesView"}));
    EXPECT_EQ(activity->OpenReferences(), 0) << "released after the failed calls too";
}

TEST_F(WebViewControllerTest, WithoutTheActivityEveryCallFailsLoggedAndTheGameGoesOn) {
    ScriptedActivity::Uninstall();
    EXPECT_FALSE(bridge().ShowMoreGames());
    EXPECT_FALSE(bridge().ShowToastMsg("hello"));
    EXPECT_FALSE(bridge().BackPressedAction());  // hides the page asked for, which fails too
    EXPECT_FALSE(bridge().showWebView);
    EXPECT_TRUE(Logged("----------- callToShowToastMsg"));
    EXPECT_TRUE(Logged("WebViewActivity.ShowToastMessage failed: no native class com.corvane.webviewhandler.WebViewActivity"));
    testsupport::StepFrames(30);  // the frame loop carries on
}

}  // namespace
