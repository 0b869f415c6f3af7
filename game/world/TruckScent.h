// The object tagged "Dino" that roaming dinosaurs measure their distance to: it rides with the
// player's truck, so the animals notice the truck as it passes.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace game {

class TruckScent : public engine::Component {
public:
    void Update() override {
        if (!truck_) truck_ = engine::GameObject::Find("PlayerCar");
        if (truck_) transform->SetPosition(truck_->transform->Position());
    }

private:
    engine::Ref<engine::GameObject> truck_;
};

/// A trigger across the road that opens (or closes) a gate when the truck drives into it.
class GateSensor : public engine::Component {
public:
    engine::Ref<engine::GameObject> gateObject;
    bool opens = true;
    void OnTriggerEnter(engine::GameObject& other) override;

private:
    bool done_ = false;
};

}  // namespace game
