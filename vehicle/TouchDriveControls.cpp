/*
 * Turns held buttons, a dragged wheel or the device's tilt into steering, throttle and brake
 * values. Steer reads the source the scheme names and falls back to the two steering buttons when
 * that source is absent. SteeringWheel keeps its own value, set by pointer events, and Update
 * decides which of the controls are shown.
 */
#include "vehicle/TouchDriveControls.h"

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"

namespace vehicle {

bool TouchDriveControls::Held(const engine::Ref<engine::Button>& button) {
    const engine::Button* b = button.Get();
    // A button that is hidden or disabled counts as released, even if it still reports being held.
    return b && b->IsHeld() && b->isActiveAndEnabled();
}

float TouchDriveControls::Steer() const {
    switch (scheme) {
        case Scheme::Tilt:
            if (engine::Input::TiltAvailable()) return engine::Input::Tilt();
            break;
        case Scheme::Wheel:
            if (const SteeringWheel* w = wheel.Get(); w && w->isActiveAndEnabled()) return w->Steer();
            break;
        case Scheme::Buttons: break;
    }
    // Holding both buttons cancels out to 0.
    return (Held(steerRight) ? 1.0f : 0.0f) - (Held(steerLeft) ? 1.0f : 0.0f);
}

void SteeringWheel::OnPointerDown(engine::Vec2 screenPos) {
    // Steering is measured from where the finger lands, so a touch away from the middle starts at
    // 0 and does not jerk the truck.
    start_ = screenPos;
    Follow(screenPos);
}
void SteeringWheel::OnDrag(engine::Vec2 screenPos, engine::Vec2) { Follow(screenPos); }
void SteeringWheel::OnPointerUp(engine::Vec2) { Centre(); }

void SteeringWheel::Follow(engine::Vec2 screenPos) {
    auto* rt = GetComponent<engine::RectTransform>();
    engine::Canvas* canvas = rt ? rt->GetCanvas() : nullptr;
    float scale = canvas ? canvas->ScaleFactor() : 1;
    // The scale turns fullTurn from canvas units into screen pixels: with a fullTurn of 100 and a
    // scale of 2, a 50 pixel drag steers 0.25.
    steer_ = engine::Math::Clamp((screenPos.x - start_.x) / (fullTurn * scale), -1, 1);
    // The knob's place is in canvas units, so no scale here; it moves at most half of fullTurn to
    // either side.
    if (auto* k = knob ? dynamic_cast<engine::RectTransform*>(knob.Get()) : nullptr) k->SetAnchoredPosition({steer_ * fullTurn * 0.5f, 0});
}

void SteeringWheel::Centre() {
    steer_ = 0;
    if (auto* k = knob ? dynamic_cast<engine::RectTransform*>(knob.Get()) : nullptr) k->SetAnchoredPosition({0, 0});
}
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
    // The steering buttons give way to the wheel, or to the tilt where there is one.
    bool useWheel = scheme == Scheme::Wheel && wheel;
    // The buttons stay when tilt is chosen but unavailable, or when the wheel scheme has no wheel,
    // because Steer falls back to them then.
    bool buttons = !useWheel && !(scheme == Scheme::Tilt && engine::Input::TiltAvailable());
    for (const auto* b : {&steerLeft, &steerRight})
        if (engine::Button* button = b->Get(); button && button->gameObject->activeSelf() != buttons)
            button->gameObject->SetActive(buttons);
    if (SteeringWheel* w = wheel.Get(); w && w->gameObject->activeSelf() != useWheel) w->gameObject->SetActive(useWheel);
}

}  // namespace vehicle
