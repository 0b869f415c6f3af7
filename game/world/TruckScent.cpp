/*
 * Works a gate on the truck's first entry.
 */
#include "game/world/TruckScent.h"

#include "game/world/RoadHazards.h"

namespace game {

void GateSensor::OnTriggerEnter(engine::GameObject& other) {
    if (done_ || other.tag != "PlayerCar" || !gateObject) return;
    if (auto* g = gateObject->GetComponent<gate>()) {
        g->SetOpen(opens);
        // This call toggles, so a repeat would silence the gate; done_ prevents that.
        g->EnableSound();
        done_ = true;
    }
}

}  // namespace game
