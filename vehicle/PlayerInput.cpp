/*
 * Adds the input axes and the touch controls into one steering and one vertical value per frame,
 * clamps them and writes them as a command to the DriveInput that Awake finds or adds. Disabling
 * clears that command, so no pedal stays pressed.
 */
#include "vehicle/PlayerInput.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "vehicle/DriveInput.h"
#include "vehicle/TouchDriveControls.h"

namespace vehicle {

void PlayerInput::Awake() {
    input_ = GetComponent<DriveInput>();
    if (!input_) input_ = gameObject->AddComponent<DriveInput>();
}

void PlayerInput::Update() {
    DriveInput* input = input_.Get();
    if (!input) return;
    using engine::Input;
    float steer = Input::GetAxis("Horizontal");
    float vertical = Input::GetAxis("Vertical");
    if (const TouchDriveControls* t = touch.Get()) {
        steer += t->Steer();
        vertical += t->Throttle() - t->Brake();
    }
    steer = std::clamp(steer, -1.0f, 1.0f);
    vertical = std::clamp(vertical, -1.0f, 1.0f);
    input->command.steer = steer;
    // One signed value feeds both pedals: -0.6 gives throttle 0 and brake 0.6, so opposite inputs
    // cancel.
    input->command.throttle = std::max(vertical, 0.0f);
    input->command.brake = std::max(-vertical, 0.0f);
    input->command.handbrake = Input::GetKey(engine::KeyCode::Space);
}

void PlayerInput::OnDisable() {
    if (DriveInput* input = input_.Get()) input->command = DriveCommand{};
}

}  // namespace vehicle
