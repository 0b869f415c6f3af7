#include "vehicle/TouchDriveControls.h"

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/ui/Widgets.h"

namespace vehicle {

bool TouchDriveControls::Held(const engine::Ref<engine::Button>& button) {
    const engine::Button* b = button.Get();
    return b && b->IsHeld() && b->isActiveAndEnabled();
}

float TouchDriveControls::Steer() const { return (Held(steerRight) ? 1.0f : 0.0f) - (Held(steerLeft) ? 1.0f : 0.0f); }
float TouchDriveControls::Throttle() const { return Held(accelerate) ? 1.0f : 0.0f; }
float TouchDriveControls::Brake() const { return Held(brake) ? 1.0f : 0.0f; }

bool TouchDriveControls::Visible() const {
    const engine::GameObject* p = panel.Get();
    return p && p->activeInHierarchy();
}

void TouchDriveControls::Start() {
    // Held while driving, never pressed: the keyboard and gamepad focus passes them by.
    for (const auto* button : {&steerLeft, &steerRight, &accelerate, &brake})
        if (engine::Button* b = button->Get()) b->navigable = false;
}

void TouchDriveControls::Update() {
    engine::GameObject* p = panel.Get();
    if (!p) return;
    const bool show = !engine::Input::GamepadInUse();
    if (p->activeSelf() != show) p->SetActive(show);
}

}  // namespace vehicle
