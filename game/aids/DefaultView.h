// Starts a level in the camera view the player chose ("camera-view" = driver): once the
// introduction hands over to the chase camera, it switches to the driver's seat as the View
// button would.
#pragma once
#include "engine/core/Component.h"

namespace game {

class DefaultView : public engine::Component {
public:
    void Update() override;
};

}  // namespace game
