// Spins the truck on show about its upright axis, a fixed step each frame, as a showroom's
// turntable does.
#pragma once
#include "engine/core/Component.h"

namespace game {

class Turntable : public engine::Component {
public:
    float degreesPerFrame = 0.6f;  ///< a per-frame step: the spin follows the frame rate

    void Update() override;
};

}  // namespace game
