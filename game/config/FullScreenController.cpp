/*
 * Switches the display to full screen once, by a delayed call, and records that in Prefs.
 */
#include "game/config/FullScreenController.h"

#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/Screen.h"

namespace game {

// Invoke in Awake names its target by this string, so the two must match.
FullScreenController::FullScreenController() { Expose("ShowFullScreen", &FullScreenController::ShowFullScreen); }

void FullScreenController::Awake() {
    if (engine::Prefs::GetInt("EnableFullScreen", 0) != 0) return;
    if (!engine::Screen::hasWindow) {
        engine::Prefs::SetInt("EnableFullScreen", 1);
        return;
    }
    engine::Screen::fullScreen = false;
    Invoke("ShowFullScreen", switchDelay);
}

void FullScreenController::ShowFullScreen() {
    engine::Log::Info("------- ShowFullScreen");
    engine::Screen::fullScreen = true;
    // Stored only after the switch: a run that ends during the delay tries again next time.
    engine::Prefs::SetInt("EnableFullScreen", 1);
}

}  // namespace game
