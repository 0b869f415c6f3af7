// Reports the pointer's movement each frame while the primary button (or a touch) is held, as a
// static event that outlives scene loads.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace game {

class InputManager : public engine::Component {
public:
    /// Subscribers get (xMovement, yMovement) in axis units; Add returns the id Remove takes.
    static inline engine::Event<float, float> MouseMoved;
    static inline bool isMoved = false;  ///< set at the first reported movement, never cleared

    float _xMovement = 0, _yMovement = 0;  ///< last reported movement

    static void OnMouseMoved(float xmovement, float ymovement);

    void Update() override;
};

}  // namespace game
