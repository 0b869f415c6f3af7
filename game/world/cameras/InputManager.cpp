/*
 * Polls the pointer each frame and hands both mouse axes to the subscribers of a static event,
 * even when the pointer is held still and both are zero.
 */
#include "game/world/cameras/InputManager.h"

#include "engine/core/Input.h"
#include "engine/core/Log.h"

namespace game {

// Marks the movement as seen even with nobody subscribed.
void InputManager::OnMouseMoved(float xmovement, float ymovement) {
    isMoved = true;
    if (MouseMoved.Count() > 0) MouseMoved.Invoke(xmovement, ymovement);
}

void InputManager::Update() {
    // The mouse button, or a finger on a touch screen.
    if (!engine::Input::GetMouseButton(0) && engine::Input::touchCount() == 0) return;
    _xMovement = engine::Input::GetAxis("Mouse X");
    _yMovement = engine::Input::GetAxis("Mouse Y");
    OnMouseMoved(_xMovement, _yMovement);
    engine::Log::Info(std::string("move mouse::") + (isMoved ? "True" : "False"));
}

}  // namespace game
