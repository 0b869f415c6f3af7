// The centre line of a level's road, kept on the level's root object, for the autopilot and for
// anything that needs to know where the road runs.
#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace game {

class RoadPath : public engine::Component {
public:
    std::vector<engine::Vec3> points;  ///< about 2 m apart, in driving order, on the road surface
    float width = 9;                   ///< m
    float startDistance = 0;           ///< m along the line where the truck starts
    float finishDistance = 0;          ///< m along the line of the finish trigger
};

}  // namespace game
