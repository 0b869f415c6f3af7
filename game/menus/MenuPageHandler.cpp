/*
 * Runs the main menu: Start brings the stored values to the screen and the audio listener, and
 * OnButtonClicked then acts on each press by the button's name. The sound setting lives in three
 * places that must agree: the stored number, the listener's volume and which of the two sound
 * buttons is shown. The stored number counts the other way round from the volume, 0 for sound on
 * and 1 for muted.
 */
#include "game/menus/MenuPageHandler.h"
#include "game/menus/PageSwitch.h"

#include "engine/audio/AudioListener.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/ui/Widgets.h"
#include "game/session/AdManager.h"
#include "game/session/GameEnums.h"

using engine::Log;
using engine::Prefs;
using engine::Str;

namespace game {

void MenuPageHandler::Start() {
    // Defaults first: everything below reads the store.
    SetPlayerPrefs();
    Log::Info(Str("Total Coins you have is::::", Prefs::GetInt(GameEnums::TotalCoins)));
    Log::Info(Str("Cars Unlocked::", Prefs::GetString(GameEnums::vehicleBought)));
    Log::Info(Str("Levels unlocked in menu i::", Prefs::GetInt(GameEnums::LevelsUnlocked)));
    // The scale is one static value for the whole program, so whatever was set before the menu
    // opened would still hold here.
    engine::Time::timeScale = 1;
    UpdateMenuCoins();

    // The volume is global for the run; the menu is where the stored setting takes effect.
    int sound = Prefs::GetInt(GameEnums::Sound);
    // A stored value other than 0 or 1 matches neither branch and leaves the buttons and the
    // volume as they were.
    if (sound == 1) {
        ShowSound(false);
        engine::AudioListener::volume = 0;
    } else if (sound == 0) {
        ShowSound(true);
        engine::AudioListener::volume = 1;
    }

    if (AdManager::instance) AdManager::instance->RunActions(AdManager::PageType::Menu, 1, 0);
}

void MenuPageHandler::SetPlayerPrefs() { GameEnums::ApplyFirstRunDefaults(); }

void MenuPageHandler::UpdateMenuCoins() {
    // The text is a copy made at this moment, so code that changes the balance while the menu is
    // open has to call this again.
    if (TotalCoinsText) TotalCoinsText->text = std::to_string(Prefs::GetInt(GameEnums::TotalCoins));
}

void MenuPageHandler::ShowSound(bool on) {
    SetShown(SoundONBtn, on);
    SetShown(SoundOFFBtn, !on);
}

// Names are compared exactly, including case ("SoundOnBtn" but "SoundOFFBtn"); a name that matches
// no branch does nothing.
void MenuPageHandler::OnButtonClicked(const std::string& BtnName) {
    if (BtnName == "PlayBtn") {
        GameEnums::SceneToLoad = "LevelsSelection";
        engine::SceneManager::LoadScene("LoadingScene");
    } else if (BtnName == "SettingBtn") {
        SetShown(MenuPage, false);
        SetShown(SettingsPage, true);
    } else if (BtnName == "HomeBtn") {
        SetShown(SettingsPage, false);
        SetShown(MenuPage, true);
    } else if (BtnName == "SoundOnBtn") {
        // The button names the present state, not the wanted one, so pressing "SoundOnBtn" mutes.
        ShowSound(false);
        Prefs::SetInt(GameEnums::Sound, 1);
        engine::AudioListener::volume = 0;
    } else if (BtnName == "SoundOFFBtn") {
        ShowSound(true);
        Prefs::SetInt(GameEnums::Sound, 0);
        engine::AudioListener::volume = 1;
    } else if (BtnName == "MoreGameBtn") {
        Log::Error("Moregames in menu page clicked");
    } else if (BtnName == "MoreGamesBtn") {
        Log::Error("Moregames in settings page clicked");
    } else if (BtnName == "FreeGiftBtn") {
        Log::Info("Free gift btn clicked");
    } else if (BtnName == "AchievementBtn") {
        Log::Info("Achievement btn clicked");
    } else if (BtnName == "LeaderboardBtn") {
        Log::Info("Leaderboard btn clicked");
    } else if (BtnName == "RateUsBtn") {
        Log::Info("RateNow");
    } else if (BtnName == "Settings_ShareBtn") {
        Log::Info("Share btn in settings page clicked");
    }
    // "GiftCoinsBtn", "FShareBtn", "GShareBtn", "PromocodeBtn" and "GsignOutBtn" do their work in
    // the components bound to them, not here.
}

}  // namespace game
