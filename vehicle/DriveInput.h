// What the driver asks of the truck this moment. Whoever drives (the player's keys, pad and on-screen
// controls, or the autopilot) writes it; the truck controller only reads it.
#pragma once
#include "engine/core/Component.h"

namespace vehicle {

struct DriveCommand {
    float steer = 0;     ///< -1 full left .. 1 full right
    float throttle = 0;  ///< 0..1
    /// 0..1. Held with the truck at a standstill it drives backwards (and the throttle then brakes).
    float brake = 0;
    bool handbrake = false;
};

class DriveInput : public engine::Component {
public:
    DriveCommand command;
};

}  // namespace vehicle
