// Spins a showcase view about the vertical axis from the pointer movement InputManager reports;
// the pending spin fades by `_lerpRate` each frame, so its speed follows the frame rate.
#pragma once
#include "engine/core/Component.h"

namespace game {

class CameraRotate : public engine::Component {
public:
    float _lerpRate = 0;    ///< 0 to 1, fraction of the pending spin faded each frame
    float _xRotation = 0;   ///< degrees per frame still to apply

    /// The InputManager::MouseMoved handler; the vertical movement does not turn the view.
    void Rotate(float xMovement, float yMovement);

    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    int subscription_ = 0;  ///< MouseMoved id; 0 while not subscribed
};

}  // namespace game
