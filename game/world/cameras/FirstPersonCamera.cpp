#include "game/world/cameras/FirstPersonCamera.h"

#include "engine/core/Input.h"
#include "engine/core/Transform.h"

namespace game {

void FirstPersonCamera::Update() {
    if (!Swipe) return;
    yaw += speedH * engine::Input::GetAxis("Mouse X");
    // Only the yaw is kept: any pitch or roll the mount had is dropped.
    if (MParent) MParent->transform->SetEulerAngles({0, yaw, 0});
}

}  // namespace game
