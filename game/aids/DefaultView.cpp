/*
 * Polls until the level's timer has started, presses the view button at most once, then disables
 * itself so later view changes stay the player's.
 */
#include "game/aids/DefaultView.h"

#include "game/aids/PlayerSettings.h"
#include "game/level/GameManager.h"

namespace game {

void DefaultView::Update() {
    GameManager* level = GameManager::mee.Get();
    if (!level || !level->StartTimer) return;
    if (PlayerSettings::Choice(PlayerSettings::cameraView) == "driver" && level->CamCount == 0) level->CameraButtonClicked();
    SetEnabled(false);
}

}  // namespace game
