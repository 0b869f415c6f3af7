// The screen area that claims a finger for the touch camera: an interface widget (put it on an
// object with an Image that receives touches) that reports when a pointer goes down and comes up.
#pragma once
#include "engine/core/Component.h"
#include "engine/ui/Widgets.h"

namespace game {

class TouchRegion : public engine::Component, public engine::PointerTarget {
public:
    static inline engine::Ref<TouchRegion> Instance;

    bool ControlsPressed = false;   ///< a pointer is down on the region
    bool ControlsReleased = false;  ///< a region pointer came up; held while two or more touches remain

    void Awake() override;
    /// Clears the release once at most one touch is down. Late in the frame, so the rig's Update
    /// sees a release in the frame it arrives.
    void LateUpdate() override;

    void OnPointerDown(engine::Vec2 screenPos) override;
    void OnPointerUp(engine::Vec2 screenPos) override;
};

}  // namespace game
