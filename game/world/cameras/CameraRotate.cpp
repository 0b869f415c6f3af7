/*
 * Pointer movement adds to a pending spin, which each Update first fades and then applies as yaw.
 */
#include "game/world/cameras/CameraRotate.h"

#include "engine/core/Transform.h"
#include "game/world/cameras/InputManager.h"

namespace game {

using namespace engine;

void CameraRotate::Rotate(float xMovement, float) { _xRotation += xMovement; }

void CameraRotate::Start() {
    // The handler captures this object, so OnDestroy must remove it.
    subscription_ = InputManager::MouseMoved.Add([this](float x, float y) { Rotate(x, y); });
}

void CameraRotate::Update() {
    // At rate 0.1, a pending 10 degrees turns the view by 9, then 8.1.
    _xRotation = Math::Lerp(_xRotation, 0, _lerpRate);
    transform->SetEulerAngles(transform->EulerAngles() + Vec3(0, _xRotation, 0));
}

void CameraRotate::OnDestroy() {
    if (subscription_ == 0) return;
    InputManager::MouseMoved.Remove(subscription_);
    subscription_ = 0;
}

}  // namespace game
