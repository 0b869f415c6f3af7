// A collider from a triangle mesh: as its convex hull (crates, truck bodies: anything that moves)
// or as the exact triangles (roads, ramps: static ground only).
#pragma once
#include <cstdint>
#include <vector>

#include "engine/physics/Collider.h"

namespace engine {

class MeshCollider : public Collider {
public:
    /// m, object frame; three indices per triangle.
    void SetMesh(std::vector<Vec3> vertices, std::vector<std::uint32_t> indices);
    const std::vector<Vec3>& vertices() const { return vertices_; }
    const std::vector<std::uint32_t>& indices() const { return indices_; }
    /// Triangles cannot move, so a non-convex mesh under a Rigidbody is used as its hull.
    bool convex() const { return convex_; }
    void SetConvex(bool convex);

    ShapeDesc::Child Describe(const Vec3& scale) const override;
    bool IsConcave() const override { return !convex_; }

private:
    std::vector<Vec3> vertices_;
    std::vector<std::uint32_t> indices_;
    bool convex_ = false;
};

}  // namespace engine
