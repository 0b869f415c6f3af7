/*
 * Describes a capsule to the physics layer, fitting its radius, height and axis to the object's
 * scale.
 */
#include "engine/physics/CapsuleCollider.h"

#include <algorithm>

namespace engine {

void CapsuleCollider::SetRadius(float radius) {
    radius_ = radius;
    Changed();
}

void CapsuleCollider::SetHeight(float height) {
    height_ = height;
    Changed();
}

void CapsuleCollider::SetDirection(Axis direction) {
    direction_ = direction;
    Changed();
}

ShapeDesc::Child CapsuleCollider::Describe(const Vec3& scale) const {
    const Vec3 s = glm::abs(scale);
    const int along = static_cast<int>(direction_);
    // The cross-section stays round, so the larger crosswise scale wins: along Y at scale (2, 1,
    // 3), the radius 0.5 becomes 1.5.
    const float across = std::max(s[(along + 1) % 3], s[(along + 2) % 3]);
    const float radius = radius_ * across;
    // Raised to two radii when too short: there, height 2 becomes 3, which is a ball.
    const float height = std::max(height_ * s[along], 2.0f * radius);
    // The world's capsules lie along y; turn y onto the chosen axis.
    Quat turn(1, 0, 0, 0);
    if (direction_ == Axis::X) turn = glm::angleAxis(-0.5f * Math::Pi, Vec3(0, 0, 1));
    if (direction_ == Axis::Z) turn = glm::angleAxis(0.5f * Math::Pi, Vec3(1, 0, 0));
    return {ShapeDesc::Capsule(radius, height), center() * scale, turn};
}

}  // namespace engine
