// Scrolls a texture across a surface (moving arrows, stripes) by setting the texture offset of
// one material slot of the object's renderer each physics step, so it stops while paused.
#pragma once
#include <memory>

#include "engine/core/Component.h"

namespace engine {
class Material;
}

namespace game {

class ArrowPanelAnimation : public engine::Component {
public:
    float AnimationSpeed = 1;  ///< texture-offset units per second of game time
    bool front = false;        ///< scroll vertically (set) or horizontally (clear)
    bool backward = false;     ///< with `front`: scroll the other way
    bool ToLeft = false;       ///< without `front`: scroll the other way
    int indexValue = 0;        ///< material slot of the renderer whose texture scrolls
    float offset = 0;          ///< offset computed in the current step

    void FixedUpdate() override;

private:
    std::weak_ptr<engine::Material> ownCopy_;  ///< the slot's material once copied for scrolling
    bool warned_ = false;
};

}  // namespace game
