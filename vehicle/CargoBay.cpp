/*
 * Tests a world point against the bay's box, in the bay's own frame.
 */
#include "vehicle/CargoBay.h"

#include <cmath>

#include "engine/core/GameObject.h"

namespace vehicle {

bool CargoBay::Holds(const engine::Vec3& worldPoint) const {
    const engine::Vec3 local = glm::inverse(transform->Rotation()) * (worldPoint - transform->Position());
    // The origin is mid-floor, so only width and length are halved; by default y may run from
    // -0.35 to 1.85.
    return std::abs(local.x) <= size.x / 2 + margin && std::abs(local.z) <= size.z / 2 + margin &&
           local.y >= -margin && local.y <= size.y + margin;
}

}  // namespace vehicle
