/*
 * Turns one widget's pointer events into two flags for other code to poll; the last region to wake
 * is the shared Instance.
 */
#include "game/world/cameras/TouchRegion.h"

#include "engine/core/Input.h"

namespace game {

void TouchRegion::Awake() { Instance = this; }

void TouchRegion::LateUpdate() {
    if (engine::Input::touchCount() <= 1) ControlsReleased = false;
}

void TouchRegion::OnPointerDown(engine::Vec2) { ControlsPressed = true; }

void TouchRegion::OnPointerUp(engine::Vec2) {
    ControlsPressed = false;
    ControlsReleased = true;
}

}  // namespace game
