/*
 * Keeps a sphere's radius and describes it as a scaled collision shape.
 */
#include "engine/physics/SphereCollider.h"

#include <algorithm>

namespace engine {

void SphereCollider::SetRadius(float radius) {
    radius_ = radius;
    Changed();
}

ShapeDesc::Child SphereCollider::Describe(const Vec3& scale) const {
    // Mirrored axes count by size: radius 0.5 at scale (-3, 1, 1) gives 1.5.
    const Vec3 s = glm::abs(scale);
    return {ShapeDesc::Sphere(radius_ * std::max({s.x, s.y, s.z})), center() * scale, Quat(1, 0, 0, 0)};
}

}  // namespace engine
