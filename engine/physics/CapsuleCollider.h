// A capsule collider: a cylinder with round caps, for animals and poles.
#pragma once
#include "engine/physics/Collider.h"

namespace engine {

class CapsuleCollider : public Collider {
public:
    enum class Axis { X = 0, Y = 1, Z = 2 };

    float radius() const { return radius_; }  ///< m
    void SetRadius(float radius);
    /// m, tip to tip, both caps included; never less than two radii.
    float height() const { return height_; }
    void SetHeight(float height);
    /// The object's own axis the capsule lies along.
    Axis direction() const { return direction_; }
    void SetDirection(Axis direction);

    ShapeDesc::Child Describe(const Vec3& scale) const override;

private:
    float radius_ = 0.5f;
    float height_ = 2;
    Axis direction_ = Axis::Y;
};

}  // namespace engine
