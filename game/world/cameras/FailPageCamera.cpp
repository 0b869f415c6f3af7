#include "game/world/cameras/FailPageCamera.h"

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"

namespace game {

void FailPageCamera::OnEnable() {
    if (!pivot || pivot->activeSelf()) return;
    if (engine::GameObject* truck = engine::GameObject::Find("PlayerCar")) pivot->transform->SetPosition(truck->transform->Position());
    // The rig wakes while the level's view is still the main camera, as it would in a level that
    // starts with it; only then does its own camera take over.
    pivot->SetActive(true);
    for (engine::Camera* camera : engine::Camera::AllCameras())
        if (camera->gameObject->transform->Root() != pivot->transform) camera->SetEnabled(false);
}

}  // namespace game
