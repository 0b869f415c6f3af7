// A sphere collider; under a non-uniform scale it takes the largest axis.
#pragma once
#include "engine/physics/Collider.h"

namespace engine {

class SphereCollider : public Collider {
public:
    float radius() const { return radius_; }  ///< m
    void SetRadius(float radius);

    ShapeDesc::Child Describe(const Vec3& scale) const override;

private:
    float radius_ = 0.5f;
};

}  // namespace engine
