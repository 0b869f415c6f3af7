// The on-screen driving controls a phone player sees: steer left, steer right, accelerate, brake. The
// component sits on an object that stays active; it hides its panel while a gamepad is in use and
// shows it again when the player goes back to touch or keys. Steering follows the chosen scheme:
// the two buttons, the device's tilt (where it has a sensor), or a wheel dragged sideways.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Widgets.h"

namespace engine {
class Button;
class GameObject;
}  // namespace engine

namespace vehicle {

/// A wheel steered by dragging across it: the farther the finger from where it went down, the
/// harder the turn; letting go centres it. Its knob slides to show the turn.
class SteeringWheel : public engine::Component, public engine::PointerTarget {
public:
    float fullTurn = 110;  ///< canvas units of drag for a full turn
    engine::Ref<engine::Component> knob;  ///< the knob's RectTransform; optional
    float Steer() const { return steer_; }
    void OnPointerDown(engine::Vec2 screenPos) override;
    void OnDrag(engine::Vec2 screenPos, engine::Vec2 delta) override;
    void OnPointerUp(engine::Vec2 screenPos) override;
    bool WantsDrag() const override { return true; }
    void OnDisable() override { Centre(); }

private:
    void Follow(engine::Vec2 screenPos);
    void Centre();
    engine::Vec2 start_{0};
    float steer_ = 0;
};

class TouchDriveControls : public engine::Component {
public:
    enum class Scheme { Buttons, Tilt, Wheel };
    /// The player's choice, for every level.
    static inline Scheme scheme = Scheme::Buttons;
    engine::Ref<SteeringWheel> wheel;  ///< shown in place of the steering buttons for Scheme::Wheel
    engine::Ref<engine::Button> steerLeft;
    engine::Ref<engine::Button> steerRight;
    engine::Ref<engine::Button> accelerate;
    engine::Ref<engine::Button> brake;
    /// The object holding the four buttons.
    engine::Ref<engine::GameObject> panel;

    /// -1 to 1: the held steering buttons, the tilt or the wheel, as the scheme says.
    float Steer() const;
    float Throttle() const;  ///< 0 or 1
    float Brake() const;     ///< 0 or 1
    bool Visible() const;

    void Start() override;
    void Update() override;

private:
    static bool Held(const engine::Ref<engine::Button>& button);
};

}  // namespace vehicle
