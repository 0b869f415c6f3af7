// Behind the fail page, the view circles the truck by itself: showing the page places the touch
// camera rig at the truck, switches the other cameras off and sets the rig turning.
#pragma once
#include "engine/core/Component.h"

namespace game {

class FailPageCamera : public engine::Component {
public:
    engine::Ref<engine::GameObject> pivot;  ///< holds the touch rig and its camera; hidden until the page shows
    void OnEnable() override;
};

}  // namespace game
