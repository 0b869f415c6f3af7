// A player on the level page: which icons can be played and where the row sits for a fresh
// install and after the last level, starting a level, and the page's ways to the vehicle page and
// the store.
#include <gtest/gtest.h>

#include "engine/ui/RectTransform.h"
#include "tests/menus/MenuFixture.h"

using engine::Prefs;
using engine::RectTransform;

namespace {

class LevelSelectionTest : public menutest::MenuFixture {
protected:
    /// From the vehicle page's select button, as a player reaches the level page.
    void OpenLevelPage(int unlockedLevels, bool relaunch = false) {
        if (relaunch) Relaunch("LevelsSelection");
        else Start("LevelsSelection");
        // The scene's pages read the store when they start, on the first frame.
        Installed(0, unlockedLevels);
        testsupport::StepFrames(2);
        ASSERT_TRUE(Press("SelectBtn"));
        ASSERT_TRUE(Showing("LevelSelectionPage"));
    }
    static engine::Rect ScreenRect(const std::string& name) {
        return Object(name)->GetComponent<RectTransform>()->ScreenRect();
    }
    /// Whether the named icon lies whole inside the scrolling view.
    static bool InView(const std::string& name) {
        engine::Rect view = ScreenRect("LevelsView"), icon = ScreenRect(name);
        return icon.x >= view.x - 0.5f && icon.x + icon.width <= view.x + view.width + 0.5f;
    }
};

TEST_F(LevelSelectionTest, LockStateAndRowPositionFollowTheUnlockedLevels) {
    struct Case {
        int unlocked;
        int playable;     // icons that react
        float scroll;     // the row's position, 0 start to 1 end
        int newestShown;  // the icon that must be whole in the view
    };
    for (Case c : {Case{1, 1, 1.0f / 15, 1}, Case{7, 7, 7.0f / 15, 7}, Case{16, 15, 1.0f, 15}}) {
        SCOPED_TRACE(c.unlocked);
        OpenLevelPage(c.unlocked, true);
        auto& page = Levels();
        EXPECT_EQ(page.levelCount, c.unlocked);
        ASSERT_EQ(page.Levels.size(), 15u);
        for (int i = 0; i < 15; ++i) {
            bool playable = i < c.playable;
            EXPECT_EQ(page.Levels[i]->GetComponent<engine::Image>()->raycastTarget, playable) << "icon " << i + 1;
            EXPECT_EQ(page.DummyLevelICons[i]->activeSelf(), !playable) << "lock on icon " << i + 1;
        }
        EXPECT_NEAR(page.AllLevels->value(), c.scroll, 1e-6);
        EXPECT_TRUE(InView("Level" + std::to_string(c.newestShown) + "Btn"));
        EXPECT_TRUE(Logged("Temp:=="));
    }
}

TEST_F(LevelSelectionTest, TheRowSitsAtItsStartForOneLevelAndAtItsEndForAll) {
    OpenLevelPage(1);
    EXPECT_TRUE(InView("Level1Btn"));
    EXPECT_FALSE(InView("Level15Btn"));
    float viewLeft = ScreenRect("LevelsView").x;
    EXPECT_NEAR(ScreenRect("levelsContent").x, viewLeft, 0.2f * ScreenRect("LevelsView").width);

    OpenLevelPage(16, true);
    engine::Rect view = ScreenRect("LevelsView"), row = ScreenRect("levelsContent");
    EXPECT_NEAR(row.x + row.width, view.x + view.width, 1.0f) << "the row's end meets the view's end";
    EXPECT_FALSE(InView("Level1Btn"));
}

TEST_F(LevelSelectionTest, ALockedIconDoesNotReact) {
    OpenLevelPage(3);
    ASSERT_TRUE(Press("Level4Btn"));  // the finger lands on it, but it no longer hears touches
    testsupport::StepFrames(2);
    EXPECT_EQ(game::LevelSelectionHandler::LevelToLoad, 0);
    EXPECT_EQ(ActiveScene(), "LevelsSelection");
    EXPECT_TRUE(Showing("LevelSelectionPage"));
}

TEST_F(LevelSelectionTest, ChoosingLevelSevenLoadsThePlayareaThroughTheLoadingPage) {
    OpenLevelPage(7);
    ASSERT_TRUE(Press("Level7Btn"));
    EXPECT_EQ(game::LevelSelectionHandler::LevelToLoad, 7);
    EXPECT_EQ(game::GameEnums::SceneToLoad, "Playarea");
    EXPECT_EQ(ActiveScene(), "LoadingScene");

    // The loading page waits two seconds, then loads the level behind its bar.
    testsupport::StepSeconds(1.9);
    EXPECT_EQ(ActiveScene(), "LoadingScene");
    for (int frame = 0; frame < 600 && ActiveScene() != "Playarea"; ++frame) testsupport::StepFrames(1);
    EXPECT_EQ(ActiveScene(), "Playarea");
    EXPECT_EQ(game::LevelSelectionHandler::LevelToLoad, 7) << "the choice outlives the selection scene";
}

TEST_F(LevelSelectionTest, BackShowsTheVehiclePageAndAnnouncesIt) {
    LaunchToMenu();
    Installed(0, 2);
    PlayToSelection();
    ASSERT_TRUE(Press("SelectBtn"));
    int upgradesBefore = CountLogged("----- RunActions pageType=Upgrade");

    ASSERT_TRUE(Press("BackBtn"));
    EXPECT_TRUE(Showing("CarSelectionPage"));
    EXPECT_FALSE(Showing("LevelSelectionPage"));
    EXPECT_EQ(ActiveScene(), "LevelsSelection") << "the level page's back button stays in the scene";
    EXPECT_EQ(CountLogged("----- RunActions pageType=Upgrade"), upgradesBefore + 1);
}

TEST_F(LevelSelectionTest, StoreOpensFromTheLevelPageAndRemembersWhoOpenedIt) {
    OpenLevelPage(1);
    ASSERT_TRUE(Press("StoreBtn"));
    EXPECT_TRUE(Logged("Open store now from level selection page"));
    EXPECT_EQ(Levels().storeVal, 1);
    EXPECT_TRUE(Showing("StorePage"));
    EXPECT_FALSE(Showing("LevelSelectionPage"));
}

TEST_F(LevelSelectionTest, PageShowsTheBalanceAndItsLogOnlyButtons) {
    Installed(0, 1);
    Prefs::SetInt("TotalCoins", 4321);
    OpenSelection();
    ASSERT_TRUE(Press("SelectBtn"));
    EXPECT_EQ(Levels().TotalCoinsText->text, "4321");
    ASSERT_TRUE(Press("FreeGiftBtn"));
    EXPECT_TRUE(Logged("Get Free Gift Here"));
    Levels().OnButtonClick("MoreGamesBtn");
    ASSERT_FALSE(engine::Log::Captured().empty());
    EXPECT_EQ(engine::Log::Captured().back().text, "Moregames in levelselection clciked");
    EXPECT_EQ(engine::Log::Captured().back().level, engine::LogLevel::Error);
}

}  // namespace
