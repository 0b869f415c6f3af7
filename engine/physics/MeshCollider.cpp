/*
 * Stores a mesh and builds a hull or triangle shape from it on request, calling Changed after each
 * edit.
 */
#include "engine/physics/MeshCollider.h"

#include <utility>

namespace engine {

void MeshCollider::SetMesh(std::vector<Vec3> vertices, std::vector<std::uint32_t> indices) {
    vertices_ = std::move(vertices);
    indices_ = std::move(indices);
    Changed();
}

void MeshCollider::SetConvex(bool convex) {
    convex_ = convex;
    Changed();
}

ShapeDesc::Child MeshCollider::Describe(const Vec3& scale) const {
    std::vector<Vec3> points;
    points.reserve(vertices_.size());
    // The centre is added before scaling, so it scales too: on one axis, vertex 1, centre 2 and
    // scale 3 give 9.
    for (const Vec3& v : vertices_) points.push_back((v + center()) * scale);
    ShapeDesc shape = convex_ ? ShapeDesc::ConvexHull(std::move(points)) : ShapeDesc::TriangleMesh(std::move(points), indices_);
    return {std::move(shape), Vec3(0), Quat(1, 0, 0, 0)};
}

}  // namespace engine
