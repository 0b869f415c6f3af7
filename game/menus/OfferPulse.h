// The store's animated element: while enabled, its object swells and settles again and again to
// draw the eye; disabled, it rests at the size it had. (It stands where an animation clip with an
// animator would; the store only enables and disables it.)
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace game {

class OfferPulse : public engine::Component {
public:
    float swell = 0.1f;   ///< share of the size added at the peak
    float period = 1.1f;  ///< s of real time per swell

    void OnEnable() override;
    void Update() override;
    void OnDisable() override;

private:
    engine::Vec3 restScale_{1};
    float phase_ = 0;  ///< 0 to 1 through one swell
};

}  // namespace game
