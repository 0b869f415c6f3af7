// A box collider: the everyday shape for crates, walls, road pieces and trigger zones.
#pragma once
#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider : public Collider {
public:
    /// m, full edge lengths in the object's own frame.
    Vec3 size() const { return size_; }
    void SetSize(const Vec3& size);

    ShapeDesc::Child Describe(const Vec3& scale) const override;

private:
    Vec3 size_{1};
};

}  // namespace engine
