// The truck's cargo bay: the point where cargo is loaded ("GoodsSpawnPoint" in the game's trucks) at
// the middle of the bed floor, and the room above it. It tells whether a piece of cargo is still aboard.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace vehicle {

class CargoBay : public engine::Component {
public:
    /// m: inside width (x), height above the floor (y) and length (z) of the bay.
    engine::Vec3 size{2, 1.5f, 3};
    /// m a load may stick out over the edges (or ride up) and still count as aboard.
    float margin = 0.35f;

    /// The point (a load's centre) lies within the bay, seen from the truck.
    bool Holds(const engine::Vec3& worldPoint) const;
};

}  // namespace vehicle
