// The on-screen driving controls a phone player sees: steer left, steer right, accelerate, brake. The
// component sits on an object that stays active; it hides its panel while a gamepad is in use and
// shows it again when the player goes back to touch or keys.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Button;
class GameObject;
}  // namespace engine

namespace vehicle {

class TouchDriveControls : public engine::Component {
public:
    engine::Ref<engine::Button> steerLeft;
    engine::Ref<engine::Button> steerRight;
    engine::Ref<engine::Button> accelerate;
    engine::Ref<engine::Button> brake;
    /// The object holding the four buttons.
    engine::Ref<engine::GameObject> panel;

    /// -1, 0 or 1 from the held steering buttons.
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
