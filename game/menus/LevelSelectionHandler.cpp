/*
 * Decides which level icons can be played and hands the chosen level to the loading scene. The
 * unlocked count in the preferences drives the icons' touch targets, the focused button, the lock
 * overlays and the scroll position. The choice travels in static variables, which outlive the
 * scene change. The page objects are switched in pairs, so that one page closes as another opens.
 */
#include "game/menus/LevelSelectionHandler.h"
#include "game/menus/PageSwitch.h"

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

void LevelSelectionHandler::Start() {
    engine::Time::timeScale = 1;
    // The scene opens on the vehicle page; the level page follows a chosen truck.
    SetShown(LevelSelectionPage, false);
    SetShown(CarSelectionPage, true);
    // LevelLockCheck on the next line shows this content again, so it ends up visible inside the
    // hidden page.
    SetShown(levelsContent, false);
    LevelLockCheck();
    udateLevelsectioncoins();
}

void LevelSelectionHandler::LevelLockCheck() {
    SetShown(levelsContent, true);
    levelCount = Prefs::GetInt(GameEnums::LevelsUnlocked);
    // Both limits matter: a scene may hold fewer icons than TotalLevelNo, and extra icons beyond
    // it are left untouched.
    for (int i = 0; i < TotalLevelNo && i < static_cast<int>(Levels.size()); ++i) {
        engine::Image* icon = Levels[i] ? Levels[i]->GetComponent<engine::Image>() : nullptr;
        // Entries count from 0 and levels from 1, so a count of 3 leaves entries 0 to 2 playable
        // and locks the rest.
        if (i >= levelCount) {
            // Locked: the icon stops hearing touches; its overlay stays as the scene placed it.
            if (icon) icon->raycastTarget = false;
            continue;
        }
        if (icon) icon->raycastTarget = true;
        // The keyboard and gamepad focus opens on the newest level the player may play.
        if (auto* button = Levels[i] ? Levels[i]->GetComponent<engine::Button>() : nullptr) button->mainButton = i == levelCount - 1;
        if (i < static_cast<int>(DummyLevelICons.size())) SetShown(DummyLevelICons[i], false);
    }
    SetLevelPositions();
}

void LevelSelectionHandler::SetLevelPositions() {
    // The unlocked share of all levels becomes the scroll value: 3 of 15 gives 0.2, and all 15
    // give 1. The casts keep the division from rounding down to 0.
    float position = static_cast<float>(Prefs::GetInt(GameEnums::LevelsUnlocked)) / static_cast<float>(TotalLevelNo);
    if (AllLevels) AllLevels->SetValue(position);
    Log::Info(Str("Temp:==", position));
}

void LevelSelectionHandler::LevelIconClicked(int LevelNo) {
    // Both static values are set before the load, since the scenes that follow take over from this
    // one.
    LevelToLoad = LevelNo;
    GameEnums::SceneToLoad = "Playarea";
    engine::SceneManager::LoadScene("LoadingScene");
}

void LevelSelectionHandler::OnButtonClick(const std::string& BtnName) {
    if (BtnName == "BackBtn") {
        SetShown(CarSelectionPage, true);
        SetShown(LevelSelectionPage, false);
        if (AdManager::instance) AdManager::instance->RunActions(AdManager::PageType::Upgrade, 1, 0);
    } else if (BtnName == "StoreBtn") {
        Log::Info("Open store now from level selection page");
        storeVal = 1;
        SetShown(LevelSelectionPage, false);
        SetShown(StorePage, true);
    } else if (BtnName == "MoreGamesBtn") {
        Log::Error("Moregames in levelselection clciked");
    } else if (BtnName == "FreeGiftBtn") {
        Log::Info("Get Free Gift Here");
    }
}

void LevelSelectionHandler::udateLevelsectioncoins() {
    if (TotalCoinsText) TotalCoinsText->text = std::to_string(Prefs::GetInt(GameEnums::TotalCoins));
}

}  // namespace game
