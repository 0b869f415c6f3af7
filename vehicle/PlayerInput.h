// The player's driving: arrows and WASD, a gamepad (through the "Horizontal" and "Vertical" axes) and
// the on-screen controls, merged into the truck's DriveInput every frame. Space pulls the handbrake.
// The autopilot switches this off while it drives.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace vehicle {

class DriveInput;
class TouchDriveControls;

class PlayerInput : public engine::Component {
public:
    engine::Ref<TouchDriveControls> touch;  ///< optional

    void Awake() override;
    void Update() override;
    /// Lets go of everything, so a truck left alone rolls to a stop.
    void OnDisable() override;

private:
    engine::Ref<DriveInput> input_;
};

}  // namespace vehicle
