// Looks around from a fixed place: while the swipe switch is on, horizontal pointer movement turns
// the mount of a first-person camera about the vertical axis.
#pragma once
#include "engine/core/Component.h"

namespace game {

class FirstPersonCamera : public engine::Component {
public:
    engine::Ref<engine::GameObject> MParent;  ///< the mount that is turned
    float speedH = 2;   ///< degrees of yaw per unit of "Mouse X"
    float yaw = 0;      ///< degrees, kept from one swipe to the next
    bool Swipe = false;

    void SwipeEnabler() { Swipe = true; }
    void SwipeDisable() { Swipe = false; }

    void Update() override;
};

}  // namespace game
