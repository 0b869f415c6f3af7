/*
 * Describes a box to the physics layer, turning full edge lengths into half extents.
 */
#include "engine/physics/BoxCollider.h"

namespace engine {

void BoxCollider::SetSize(const Vec3& size) {
    size_ = size;
    Changed();
}

ShapeDesc::Child BoxCollider::Describe(const Vec3& scale) const {
    // abs keeps extents positive under mirroring: size 2 at scale -3 gives 3.
    return {ShapeDesc::Box(glm::abs(size_ * scale) * 0.5f), center() * scale, Quat(1, 0, 0, 0)};
}

}  // namespace engine
