// A player on the main menu: the first start of a fresh install, the sound switch kept between
// launches, the settings page, and the play button leading to the vehicle page.
#include <gtest/gtest.h>

#include <optional>

#include "engine/audio/AudioListener.h"
#include "game/menus/MenuPageHandler.h"
#include "game/session/AdManager.h"
#include "tests/menus/MenuFixture.h"

using engine::AudioListener;
using engine::Prefs;
using game::MenuPageHandler;

namespace {

// Drives the main menu without a display: a test seeds the preference store if it needs to, starts
// or relaunches a scene and steps frames so that the components run. It then presses buttons by
// object name and reads back the store, the listener volume, the captured log and which objects
// are active. Seeding has to come before the first frame, because that is when the menu reads the
// stored values. In the store, "Sound" 1 means muted, while 0 or no value means full volume.
class MainMenuTest : public menutest::MenuFixture {
protected:
    // Looks the handler up afresh on each call, so a reference is not carried over a relaunch that
    // replaces the scene. It needs the object to be active in a loaded scene, since the result of
    // the lookup is dereferenced unchecked.
    MenuPageHandler& Menu() { return *Object("MenuPageHandler")->GetComponent<MenuPageHandler>(); }
};

TEST_F(MainMenuTest, FirstStartOnAFreshInstallWritesTheDefaultsAndPlaysSound) {
    Start("MenuScene");
    testsupport::StepFrames(1);

    EXPECT_EQ(Prefs::GetInt("TotalCoins"), 0);
    EXPECT_EQ(Prefs::GetInt("UnlockedLevels"), 1);
    EXPECT_EQ(Prefs::GetString("CarsUnlocked"), "1000000000");
    EXPECT_FALSE(Prefs::HasKey("Sound")) << "the sound setting has no first-run value";
    EXPECT_EQ(AudioListener::volume, 1.0f);
    EXPECT_EQ(Menu().TotalCoinsText->text, "0");
    EXPECT_TRUE(Logged("Total Coins you have is::::0"));
    EXPECT_TRUE(Logged("Cars Unlocked::1000000000"));
    EXPECT_TRUE(Logged("Levels unlocked in menu i::1"));

    // The settings page has to be open first: Showing finds active objects only, and the switch's
    // buttons sit on that page.
    ASSERT_TRUE(Press("SettingBtn"));
    EXPECT_TRUE(Showing("SoundOnBtn"));
    EXPECT_FALSE(Showing("SoundOFFBtn"));
}

TEST_F(MainMenuTest, AReturningPlayerKeepsBalanceAndProgress) {
    // All three values differ from the fresh-install ones (0, 1 and "1000000000"), so a start that
    // wrote its defaults over existing keys would fail here.
    Prefs::SetInt("TotalCoins", 250);
    Prefs::SetInt("UnlockedLevels", 4);
    Prefs::SetString("CarsUnlocked", "1010000000");
    Start("MenuScene");
    testsupport::StepFrames(1);
    EXPECT_EQ(Prefs::GetInt("TotalCoins"), 250);
    EXPECT_EQ(Prefs::GetInt("UnlockedLevels"), 4);
    EXPECT_EQ(Prefs::GetString("CarsUnlocked"), "1010000000");
    EXPECT_EQ(Menu().TotalCoinsText->text, "250");
}

TEST_F(MainMenuTest, StoredSoundSettingDecidesVolumeAndSwitchAtStart) {
    struct Case {
        std::optional<int> stored;
        float volumeBefore;
        float volumeAfter;
        bool onShowing;
    };
    // Any other stored value leaves volume and switch as they were.
    for (Case c : {Case{std::nullopt, 0.5f, 1, true}, Case{0, 0.5f, 1, true}, Case{1, 0.5f, 0, false}, Case{7, 0.5f, 0.5f, true}}) {
        SCOPED_TRACE(c.stored ? std::to_string(*c.stored) : "absent");
        // The absent case has to stay first. The store outlives a relaunch and the loop does not
        // delete the key, so after the second case "Sound" is present for good.
        if (c.stored) Prefs::SetInt("Sound", *c.stored);
        Relaunch("MenuScene");
        // The menu's components start with the first frame; the volume is whatever the run had.
        AudioListener::volume = c.volumeBefore;
        // A volume of 0.5 is neither result the menu can write, so it shows whether the menu wrote
        // at all: stored 1 turns 0.5 into 0, stored 7 leaves it at 0.5.
        testsupport::StepFrames(1);
        EXPECT_EQ(AudioListener::volume, c.volumeAfter);
        // Reads each button's own active flag through the handler, because the settings page is
        // closed here and a lookup by name would not find either button.
        EXPECT_EQ(Menu().SoundONBtn->activeSelf(), c.onShowing);
        EXPECT_EQ(Menu().SoundOFFBtn->activeSelf(), !c.onShowing);
    }
}

TEST_F(MainMenuTest, MutingIsKeptWhenTheGameStartsAgain) {
    Start("MenuScene");
    testsupport::StepFrames(1);
    ASSERT_TRUE(Press("SettingBtn"));
    // The button names the current state, so pressing "on" mutes. The stored number runs opposite
    // to the volume: 1 goes with volume 0, and 0 with volume 1.
    ASSERT_TRUE(Press("SoundOnBtn"));
    EXPECT_EQ(AudioListener::volume, 0.0f);
    EXPECT_EQ(Prefs::GetInt("Sound"), 1);
    EXPECT_TRUE(Showing("SoundOFFBtn"));
    EXPECT_FALSE(Showing("SoundOnBtn"));

    // A new launch starts at full volume until the menu applies the stored setting.
    Relaunch("MenuScene");
    testsupport::StepFrames(1);
    EXPECT_EQ(AudioListener::volume, 0.0f);
    ASSERT_TRUE(Press("SettingBtn"));
    EXPECT_TRUE(Showing("SoundOFFBtn"));
    EXPECT_FALSE(Showing("SoundOnBtn"));

    ASSERT_TRUE(Press("SoundOFFBtn"));
    EXPECT_EQ(AudioListener::volume, 1.0f);
    EXPECT_EQ(Prefs::GetInt("Sound"), 0);
    EXPECT_TRUE(Showing("SoundOnBtn"));
}

TEST_F(MainMenuTest, SettingsPageReplacesTheMenuPageAndHomeBringsItBack) {
    Start("MenuScene");
    testsupport::StepFrames(1);
    EXPECT_TRUE(Showing("MenuPage"));
    EXPECT_FALSE(Showing("SettingsPage"));

    ASSERT_TRUE(Press("SettingBtn"));
    EXPECT_FALSE(Showing("MenuPage"));
    EXPECT_TRUE(Showing("SettingsPage"));
    EXPECT_FALSE(Press("PlayBtn")) << "the menu's buttons are gone with their page";

    ASSERT_TRUE(Press("HomeBtn"));
    EXPECT_TRUE(Showing("MenuPage"));
    EXPECT_FALSE(Showing("SettingsPage"));
    EXPECT_EQ(ActiveScene(), "MenuScene");
}

TEST_F(MainMenuTest, ButtonsWhoseWorkIsElsewhereOnlyLog) {
    struct Case {
        const char* button;
        bool onSettingsPage;
        const char* line;
        engine::LogLevel level;
    };
    const Case cases[] = {{"MoreGameBtn", false, "Moregames in menu page clicked", engine::LogLevel::Error},
                          {"FreeGiftBtn", false, "Free gift btn clicked", engine::LogLevel::Info},
                          {"AchievementBtn", false, "Achievement btn clicked", engine::LogLevel::Info},
                          {"LeaderboardBtn", false, "Leaderboard btn clicked", engine::LogLevel::Info},
                          {"RateUsBtn", false, "RateNow", engine::LogLevel::Info},
                          {"MoreGamesBtn", true, "Moregames in settings page clicked", engine::LogLevel::Error},
                          {"Settings_ShareBtn", true, "Share btn in settings page clicked", engine::LogLevel::Info}};
    Start("MenuScene");
    testsupport::StepFrames(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // Changes page only when the wanted one is not showing. The first five cases stay on the
        // menu page, the sixth opens the settings page and the seventh is already there.
        if (c.onSettingsPage != Showing("SettingsPage")) {
            ASSERT_TRUE(Press(c.onSettingsPage ? "SettingBtn" : "HomeBtn"));
        }
        // Cleared after the page change, so that entry 0 below is the first line logged by the
        // button itself and not one left by the navigation.
        engine::Log::ClearCaptured();
        ASSERT_TRUE(Press(c.button));
        // The dispatcher only logs; the rating, games-service, gift and share buttons also carry
        // the components that do their work, which log after it.
        ASSERT_GE(engine::Log::Captured().size(), 1u);
        EXPECT_EQ(engine::Log::Captured()[0].text, c.line);
        EXPECT_EQ(engine::Log::Captured()[0].level, c.level);
        EXPECT_EQ(ActiveScene(), "MenuScene");
    }
}

TEST_F(MainMenuTest, PlayGoesThroughTheLoadingPageToTheVehiclePage) {
    Start("MenuScene");
    testsupport::StepFrames(1);
    ASSERT_TRUE(Press("PlayBtn"));
    EXPECT_EQ(ActiveScene(), "LoadingScene");
    EXPECT_EQ(game::GameEnums::SceneToLoad, "LevelsSelection");

    // Long enough for the loading page's two-second wait and the scene load behind it.
    testsupport::StepSeconds(3.5);
    EXPECT_EQ(ActiveScene(), "LevelsSelection");
    EXPECT_TRUE(Showing("CarSelectionPage"));
    EXPECT_FALSE(Showing("LevelSelectionPage"));
    EXPECT_FALSE(Showing("StorePage"));
}

TEST_F(MainMenuTest, TheMenuAnnouncesItselfToTheSessionController) {
    LaunchToMenu();
    // An exact count, so a second announcement during the same launch fails as well as a missing
    // one.
    EXPECT_EQ(CountLogged("----- RunActions pageType=Menu"), 1);
    EXPECT_EQ(engine::Time::timeScale, 1.0f);
}

}  // namespace
