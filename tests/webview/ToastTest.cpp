// Toasts through the desktop activity of a headless run: drawn by the game's own interface on the
// session object, gone after two seconds of real time even while the game is paused, replaced by
// the next one. Web pages need a window, so in a headless run they fail and say why.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Widgets.h"
#include "game/config/ToastView.h"
#include "game/config/WebViewController.h"
#include "game/session/AdManager.h"
#include "services/webview/WebViewActivity.h"
#include "tests/support/GameHarness.h"

namespace {

using game::WebViewController;
using services::WebViewActivity;
using testsupport::StepSeconds;

class ToastTest : public testsupport::GameHarness {
protected:
    void SetUp() override {
        GameHarness::SetUp();
        WebViewActivity::Install({"", "", "AdManager", /*windowed=*/false});
        Start();
        testsupport::StepFrames(1);  // the components start
        ASSERT_TRUE(WebViewController::instance);
        toast = WebViewController::instance->Toast();
        ASSERT_NE(toast, nullptr);
        engine::Time::timeScale = 0;  // a paused game: toasts run on real time
    }
    void TearDown() override {
        WebViewActivity::Uninstall();
        GameHarness::TearDown();
    }
    game::ToastView* toast = nullptr;
};

TEST_F(ToastTest, AToastShowsOverTheGameForTwoSecondsOfRealTime) {
    EXPECT_FALSE(Logged("SetToastObj failed"));
    EXPECT_FALSE(toast->Showing());

    EXPECT_TRUE(WebViewController::instance->ShowToastMsg("500 coins added!"));
    EXPECT_TRUE(Logged("----------- callToShowToastMsg"));
    EXPECT_TRUE(Logged("------- toast: 500 coins added!"));
    engine::GameObject* shown = engine::GameObject::Find("Toast");
    ASSERT_NE(shown, nullptr) << "an active object on screen";
    EXPECT_EQ(shown->GetComponentInChildren<engine::Text>()->text, "500 coins added!");

    StepSeconds(1.9);
    EXPECT_EQ(toast->Shown(), "500 coins added!");
    StepSeconds(0.2);
    EXPECT_FALSE(toast->Showing());
    EXPECT_EQ(engine::GameObject::Find("Toast"), nullptr);
}

TEST_F(ToastTest, ASecondToastReplacesTheFirstAndGetsItsOwnTwoSeconds) {
    WebViewController::instance->ShowToastMsg("first");
    StepSeconds(1.5);
    WebViewController::instance->ShowToastMsg("second");
    EXPECT_EQ(toast->Shown(), "second");
    StepSeconds(1.0);  // the first one's time is up; the second's is not
    EXPECT_EQ(toast->Shown(), "second");
    StepSeconds(1.1);
    EXPECT_FALSE(toast->Showing());
}

TEST_F(ToastTest, TheToastStaysWithTheSessionAcrossSceneLoads) {
    engine::SceneManager::LoadScene("MenuScene");
    engine::SceneManager::ProcessLoads();
    StepSeconds(0.1);
    WebViewController::instance->ShowToastMsg("still here");
    EXPECT_NE(engine::GameObject::Find("Toast"), nullptr);
}

TEST_F(ToastTest, WebPagesFailInAHeadlessRunAndSayWhy) {
    game::AdManager::instance->MgLink = "http://127.0.0.1:9/moregames.html";
    EXPECT_FALSE(WebViewController::instance->ShowMoreGames());
    EXPECT_TRUE(Logged("WebViewActivity.showMoreGamesView failed: web pages need a window"));
}

}  // namespace
