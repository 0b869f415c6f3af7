// Scene wiring of the vehicle page's share offer: the page itself only ever hides it, so this
// shows it while truck 1 is on show and not yet owned, and not while a share is under way.
#pragma once
#include "engine/core/Component.h"

namespace engine {
class GameObject;
}

namespace game {

class ShareOfferSwitch : public engine::Component {
public:
    static constexpr int offeredTruck = 1;
    engine::Ref<engine::GameObject> offer;  ///< the control that raises "ShareToUnlockCarBtn"

    void LateUpdate() override;
};

}  // namespace game
