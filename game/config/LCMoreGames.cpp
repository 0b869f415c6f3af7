/*
 * Shows one tile of a panel at a time and moves on by one at each opening. AdManager holds the
 * pictures and links, and CreateMGList copies the pictures onto the tiles by index, so tiles,
 * pictures and links must share one order. Open takes its turn from Prefs and wraps it at
 * MgListCount, which CreateMGList has to set first.
 */
#include "game/config/LCMoreGames.h"

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/ui/Widgets.h"
#include "game/session/AdManager.h"

namespace game {

void LCMoreGames::Awake() {
    instance = this;
    IsCreatedMGList = false;
    gameObject->SetActive(false);
}

void LCMoreGames::CreateMGList(int count) {
    MgListCount = count;
    IsCreatedMGList = true;
    if (!AdManager::instance) return;
    const auto& pictures = AdManager::instance->MgImgList;
    for (int i = 0; i < count && i < static_cast<int>(pictures.size()); ++i) {
        // Stops at the first missing tile, so later tiles get no picture either.
        if (i >= static_cast<int>(MGList.size()) || !MGList[i]) break;
        if (auto* picture = MGList[i]->GetComponent<engine::Image>()) picture->sprite = pictures[i];
    }
}

bool LCMoreGames::IsShowing() const { return gameObject->activeSelf(); }

void LCMoreGames::Open() {
    if (!AdManager::instance || AdManager::instance->MgImgList.empty()) return;
    gameObject->SetActive(true);
    for (auto& tile : MGList)
        if (tile) tile->SetActive(false);
    // With nothing stored, -1 + 1 starts at tile 0; a count of 3 then gives 0, 1, 2, 0. The wrap
    // also catches a stored index left over from a longer list.
    int next = engine::Prefs::GetInt("LastShownMGIndex", -1) + 1;
    if (next >= MgListCount) next = 0;
    if (next < static_cast<int>(MGList.size()) && MGList[next]) MGList[next]->SetActive(true);
    engine::Prefs::SetInt("LastShownMGIndex", next);
}

void LCMoreGames::Close() { gameObject->SetActive(false); }

// Both directions go through AdManager, not straight to Open or Close.
void LCMoreGames::Toggle() {
    if (!AdManager::instance) return;
    if (instance && instance->IsShowing()) AdManager::instance->HideLCMoreGames();
    else AdManager::instance->ShowLCMoreGames();
}

void LCMoreGames::MGBtnClick(int index) {
    // The index comes from the tile pressed, and there may be fewer links than tiles.
    if (!AdManager::instance || index < 0 || index >= static_cast<int>(AdManager::instance->MgLinkToList.size())) {
        engine::Log::Warning("------- more-games tile " + std::to_string(index) + " has no link");
        return;
    }
    engine::Application::OpenURL(AdManager::instance->MgLinkToList[index]);
}

}  // namespace game
