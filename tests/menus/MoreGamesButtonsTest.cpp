// The "more games" buttons of the menu and the selection pages: online, with a more-games page
// named by the fetched configuration, they open it; offline, or with none fetched, a message says
// why nothing opens. The pages' own handlers still log their lines.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Application.h"
#include "game/session/AdManager.h"
#include "tests/menus/MenuFixture.h"
#include "tests/webview/ScriptedActivity.h"

using engine::Application;

namespace {

// Checks when a "more games" button opens its page, by recording the platform calls the game makes
// on a scripted activity. SetUp installs that activity before launching through the start scene,
// so it is in place when the session begins, and the launch also provides the AdManager instance
// whose MgLink the tests set. Reachability is forced through a global override, which TearDown
// returns to automatic so that later tests do not inherit it.
class MoreGamesButtonsTest : public menutest::MenuFixture {
protected:
    void SetUp() override {
        MenuFixture::SetUp();
        activity = testsupport::ScriptedActivity::Install();
        LaunchToMenu();
    }
    void TearDown() override {
        Application::SetReachabilityOverride(Application::ReachabilityOverride::Auto);
        testsupport::ScriptedActivity::Uninstall();
        MenuFixture::TearDown();
    }
    static void Online(bool on) {
        Application::SetReachabilityOverride(on ? Application::ReachabilityOverride::Online
                                                : Application::ReachabilityOverride::Offline);
    }
    long Calls(const std::string& method) const {
        std::vector<std::string> calls = activity->Methods();
        // Counts exact name matches among all calls recorded since the last clear, including those
        // made during the launch.
        return std::count(calls.begin(), calls.end(), method);
    }
    std::shared_ptr<testsupport::ScriptedActivity> activity;
};

constexpr const char* page = "http://127.0.0.1:1/moregames.html";

TEST_F(MoreGamesButtonsTest, OnlineTheMenusButtonOpensThePageTheConfigurationNames) {
    Online(true);
    game::AdManager::instance->MgLink = page;
    ASSERT_TRUE(Press("MoreGameBtn"));
    ASSERT_EQ(Calls("showMoreGamesView"), 1);
    EXPECT_EQ(activity->calls.back().args.at(0), page);
    EXPECT_TRUE(Logged("Moregames in menu page clicked"));
}

TEST_F(MoreGamesButtonsTest, WithoutANetworkOrAPageNothingOpensAndAMessageSaysWhy) {
    struct Case {
        bool online;
        const char* link;
    };
    // Each case breaks one condition only: the first has a link but no network, the second a
    // network but no link.
    for (Case c : {Case{false, page}, Case{true, ""}}) {
        SCOPED_TRACE(c.online ? "no page fetched" : "offline");
        // Calls from the previous case would otherwise add to the counts, and the second message
        // would be counted as two.
        activity->calls.clear();
        Online(c.online);
        game::AdManager::instance->MgLink = c.link;
        ASSERT_TRUE(Press("SettingBtn"));
        ASSERT_TRUE(Press("MoreGamesBtn"));
        EXPECT_EQ(Calls("showMoreGamesView"), 0);
        EXPECT_EQ(Calls("ShowToastMessage"), 1);
        EXPECT_TRUE(Logged("Moregames in settings page clicked"));
        // Back to the menu page, where the next round's "SettingBtn" can be pressed.
        ASSERT_TRUE(Press("HomeBtn"));
    }
}

TEST_F(MoreGamesButtonsTest, TheStoresOfferOpensItToo) {
    Online(true);
    game::AdManager::instance->MgLink = page;
    PlayToSelection();
    ASSERT_TRUE(Press("StoreBtn"));
    ASSERT_TRUE(Press("MoreGamesBtn"));
    EXPECT_EQ(Calls("showMoreGamesView"), 1);
}

}  // namespace
