/*
 * Turns a repeating timer into an index that alternates between 0 and 1, which each frame picks
 * the image's sprite; an index outside TEX_HAND leaves the image unchanged.
 */
#include "game/level/TapTutorial.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Widgets.h"

namespace game {

TapTutorial::TapTutorial() { Expose("HandChange", &TapTutorial::HandChange); }

void TapTutorial::Start() { InvokeRepeating("HandChange", firstFlip, flipEvery); }

void TapTutorial::HandChange() {
    hIndex = isTexFrist ? 1 : 0;
    isTexFrist = !isTexFrist;
}

void TapTutorial::Update() {
    if (hIndex < 0 || hIndex >= static_cast<int>(TEX_HAND.size())) return;
    if (auto* picture = GetComponent<engine::Image>()) picture->sprite = TEX_HAND[hIndex];
}

}  // namespace game
