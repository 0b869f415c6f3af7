#include "game/world/cameras/FailPageCamera.h"

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"

namespace game {

void FailPageCamera::OnEnable() {
    if (!pivot || pivot->activeSelf()) return;
    if (engine::GameObject* truck = engine::GameObject::Find("PlayerCar")) pivot->transform->SetPosition(truck->transform->Position());
    for (engine::Camera* camera : engine::Camera::AllCameras())
        if (camera->gameObject->transform->Root() != pivot->transform) camera->SetEnabled(false);
    pivot->SetActive(true);
}

}  // namespace game
