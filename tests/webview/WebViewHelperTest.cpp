// The web view for real: the helper program shows pages from a loopback server on the virtual
// display, and what the player does in them comes back to the game as the activity's callbacks.
// Clicks are driven by the page's own script, as a player's click would run.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "tests/webview/WebViewFixture.h"

namespace {

class WebViewHelperTest : public testsupport::WebViewFixture {};

TEST_F(WebViewHelperTest, BothPagesPreloadAndAGameLinkInTheMoreGamesPageArrivesAsOpenLink) {
    ASSERT_TRUE(bridge().LoadDummyUrls());
    ASSERT_TRUE(RunUntil([&] { return activity->PageLoaded("exit") && activity->PageLoaded("moregames"); }));
    EXPECT_TRUE(Requested("/exit.html"));
    EXPECT_TRUE(Requested("/moregames.html"));

    ASSERT_TRUE(bridge().ShowMoreGames());
    EXPECT_TRUE(bridge().showWebView);
    Click("game2");  // its link also carries a referrer after the id
    ASSERT_TRUE(RunUntil([&] { return !opened.empty(); }));
    EXPECT_EQ(opened, std::vector<std::string>{"market://details?id=com.dinohaul.crane"});
    EXPECT_TRUE(Logged("---------- OpenLink=com.dinohaul.crane"));
    EXPECT_TRUE(bridge().showWebView) << "picking a game leaves the page up";
}

TEST_F(WebViewHelperTest, OnlyPagesOfTheConfigurationHostStayInTheView) {
    ASSERT_TRUE(bridge().ShowMoreGames());
    ASSERT_TRUE(RunUntil([&] { return activity->PageLoaded("moregames"); }));

    // A store link whose id is not a package name opens nothing.
    Click("bad");
    ASSERT_TRUE(RunUntil([&] { return Logged("a store link without a valid id"); }));
    // Another site goes to the link opener, whose rules allow http.
    Click("away");
    ASSERT_TRUE(RunUntil([&] { return !opened.empty(); }));
    EXPECT_EQ(opened, std::vector<std::string>{"http://example.invalid/other"});
    // Another scheme goes there too, and its rules refuse it.
    Click("ftp");
    ASSERT_TRUE(RunUntil([&] { return Logged("OpenURL refused a link (") && Logged("ftp://127.0.0.1/trucks.zip"); }));
    EXPECT_EQ(opened.size(), 1u);
    // A page of the same host loads in the view; the other site's frame it holds does not, and
    // opens nothing either, since the player did not follow a link to it.
    Click("news");
    ASSERT_TRUE(RunUntil([&] { return Logged("loaded the moregames page " + host + "/news.html"); }));
    EXPECT_TRUE(Requested("/news.html"));
    ASSERT_TRUE(RunUntil([&] { return Logged("refused a link the player did not follow: http://example.invalid/banner"); }));
    EXPECT_EQ(opened.size(), 1u);
}

TEST_F(WebViewHelperTest, APageOffTheConfigurationHostIsNeitherShownNorHandedOn) {
    game::AdManager::instance->MgLink = "http://example.invalid/moregames.html";
    ASSERT_TRUE(bridge().ShowMoreGames());
    ASSERT_TRUE(RunUntil([&] { return Logged("refused a link the player did not follow: http://example.invalid/moregames.html"); }));
    EXPECT_FALSE(activity->PageLoaded("moregames"));
    EXPECT_TRUE(opened.empty()) << "the game asking for a page never opens the desktop's browser";
}

TEST_F(WebViewHelperTest, TheExitPagesLinksKeepPlayingAndQuit) {
    ASSERT_TRUE(bridge().BackPressedAction());  // no page showing: the exit page comes
    EXPECT_TRUE(bridge().showExitView);
    ASSERT_TRUE(RunUntil([&] { return activity->PageLoaded("exit"); }));

    Click("stay");  // the page's own close link
    ASSERT_TRUE(RunUntil([&] { return !bridge().showExitView; }));
    EXPECT_TRUE(Logged("---------- gameHideWebView"));
    EXPECT_FALSE(engine::Engine::QuitRequested());

    ASSERT_TRUE(bridge().BackPressedAction());
    EXPECT_TRUE(bridge().showExitView);
    Click("quit");
    ASSERT_TRUE(RunUntil([&] { return engine::Engine::QuitRequested(); }));
    EXPECT_TRUE(Logged("----------ExitApp---"));
}

TEST_F(WebViewHelperTest, ClosingTheWindowOrLosingTheHelperClearsTheFlags) {
    ASSERT_TRUE(bridge().ShowMoreGames());
    ASSERT_TRUE(RunUntil([&] { return activity->PageLoaded("moregames"); }));
    ASSERT_TRUE(activity->CloseWindow().ok);  // the window's close button
    ASSERT_TRUE(RunUntil([&] { return !bridge().showWebView; }));

    // The helper dies while a page shows: the game hears the page is gone, and the next call
    // starts a new helper.
    ASSERT_TRUE(bridge().ShowMoreGames());
    pid_t first = activity->HelperPid();
    ASSERT_GT(first, 0);
    ASSERT_EQ(kill(first, SIGKILL), 0);
    ASSERT_TRUE(RunUntil([&] { return !bridge().showWebView; }));
    EXPECT_TRUE(Logged("the web view helper has ended"));
    ASSERT_TRUE(bridge().ShowMoreGames());
    EXPECT_NE(activity->HelperPid(), first);
    EXPECT_TRUE(RunUntil([&] { return activity->PageLoaded("moregames"); }));
}

TEST_F(WebViewHelperTest, AHelperThatCannotStartFailsTheCallAndTheGameGoesOn) {
    // Not built (no program at that path), then no display.
    services::WebViewActivity::Install({"/nonexistent/dinohaul-webview", host, "AdManager", true});
    EXPECT_FALSE(bridge().ShowMoreGames());
    EXPECT_TRUE(Logged("WebViewActivity.showMoreGamesView failed: cannot start /nonexistent/dinohaul-webview"));

    services::WebViewActivity::Install({WEBVIEW_HELPER, host, "AdManager", true});
    std::string display = std::getenv("DISPLAY");
    unsetenv("DISPLAY");
    bool shown = bridge().ShowMoreGames();
    setenv("DISPLAY", display.c_str(), 1);
    EXPECT_FALSE(shown);
    EXPECT_TRUE(Logged("WebViewActivity.showMoreGamesView failed: no display"));
    testsupport::StepFrames(10);
}

}  // namespace
