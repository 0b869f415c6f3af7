// The empty part of the vehicle page: dragging across it swings the orbit rig around the truck.
#pragma once
#include "engine/core/Component.h"
#include "engine/ui/Widgets.h"
#include "game/world/cameras/cameraControl.h"

namespace game {

class SwipeArea : public engine::Component, public engine::PointerTarget {
public:
    void OnPointerDown(engine::Vec2) override { cameraControl::SwipeEnable(); }
    void OnPointerUp(engine::Vec2) override { cameraControl::SwipeDisable(); }
    void OnDisable() override { cameraControl::SwipeDisable(); }
};

}  // namespace game
