#include "game/content/LevelAutopilot.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "game/content/RoadPath.h"
#include "vehicle/Autopilot.h"
#include "vehicle/DrivePath.h"

namespace game {

void LevelAutopilot::Update() {
    waited_ += engine::Time::deltaTime;
    // The truck is looked up once: a continue moves it but does not replace it.
    if (truck_ || waited_ < settleTime) return;
    engine::GameObject* truck = engine::GameObject::Find("PlayerCar");
    if (!truck || truck == truck_.Get()) return;
    auto* pilot = truck->GetComponent<vehicle::Autopilot>();
    auto* road = GetComponent<RoadPath>();
    if (!pilot || !road) return;
    pilot->SetPath(vehicle::DrivePath(road->points, false));
    pilot->SetEnabled(drive);
    truck_ = truck;
}

}  // namespace game
