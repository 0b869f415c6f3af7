// Slides a panel in from far off along one direction every time the panel is shown.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace game {

class MoveEffectHandler : public engine::Component {
public:
    enum class eMOVE_MODE { Up = 0, Down = 1, Left = 2, Right = 3 };

    eMOVE_MODE _moveMode = eMOVE_MODE::Up;  ///< the side the panel comes from
    float moveTime = 0;                      ///< s, length of the slide
    float moveDelay = 0;                     ///< s before the slide starts
    float defaultValue = 1000;               ///< distance of the starting point on the axis
    /// The resting local position, read at the first showing. A panel that rests exactly on its
    /// origin cannot tell it from "not read yet", so it reads again at every showing.
    engine::Vec3 _InitialPosition{0};

    void OnEnable() override;
};

}  // namespace game
