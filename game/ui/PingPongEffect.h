// Makes an element pulse: two scale tweens that hand over to each other by delayed calls, each
// taking over from the other before it has finished, so the element never rests.
#pragma once
#include "engine/core/Component.h"

namespace game {

class PingPongEffect : public engine::Component {
public:
    PingPongEffect();
    void Start() override;
    void TweenIn();
    void TweenOut();
};

}  // namespace game
