// Bullet collision shapes built from a ShapeDesc, owned together with the mesh and height data they read.
#pragma once
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include <btBulletCollisionCommon.h>

#include "engine/physics/ShapeDesc.h"
#include "engine/physics/TriangleGrid.h"

namespace engine {

class PhysicsShape {
public:
    explicit PhysicsShape(const ShapeDesc& desc);
    ~PhysicsShape();
    PhysicsShape(const PhysicsShape&) = delete;
    PhysicsShape& operator=(const PhysicsShape&) = delete;

    bool IsValid() const { return root != nullptr; }
    /// Why the description was refused; empty when valid.
    const std::string& Error() const { return error; }
    btCollisionShape* Root() const { return root; }
    /// Where Root() sits in the body frame; not identity only for heightfields, which Bullet centres.
    const btTransform& Frame() const { return frame; }
    /// Meshes and heightfields cannot move in Bullet, so bodies using them stay static or kinematic.
    bool IsConcave() const { return concave; }
    /// The triangles of a large mesh that is the whole shape, filed for rays; null otherwise.
    const TriangleGrid* Grid() const { return grid.get(); }
    /// The highest point of each cell of a heightfield that is the whole shape; null otherwise.
    const HeightTops* Tops() const { return tops.get(); }
    /// Diagonal inertia (kg*m^2) about the shape's own centre.
    btVector3 Inertia(float mass) const;
    /// Bullet asks this of every part of a compound against another shape: false keeps a part
    /// made not to meet the ground away from meshes and heightfields.
    static bool PartsMeet(const btCollisionShape* a, const btCollisionShape* b);
    /// True when `ground` is a large mesh or a heightfield of ours and none of its triangles can
    /// reach into the box (the shape's own frame): Bullet would hand none of them to a body there.
    /// False when in doubt or for any other shape.
    static bool GroundClearOf(const btCollisionShape& ground, const btVector3& low, const btVector3& high);

private:
    btCollisionShape* Build(const ShapeDesc& desc, btTransform& where);
    btCollisionShape* BuildMesh(const ShapeDesc& desc);
    btCollisionShape* BuildHeightfield(const ShapeDesc& desc, btTransform& where);
    btCollisionShape* BuildCompound(const ShapeDesc& desc);
    btCollisionShape* Keep(std::unique_ptr<btCollisionShape> shape);
    btCollisionShape* Fail(const std::string& why);
    static constexpr int groundlessPart = 0x47524e44;  ///< user index of a part that skips the ground
    static constexpr int griddedGround = 0x47524944;   ///< user index of a mesh that checks its grid first
    static constexpr int cappedGround = 0x43415044;    ///< user index of a heightfield that checks its cells first

    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    // Bullet keeps pointers into these, so they must never move: a deque never relocates its elements.
    std::deque<std::vector<float>> floatData;
    std::deque<std::vector<int>> indexData;
    std::vector<std::unique_ptr<btTriangleIndexVertexArray>> meshes;
    std::unique_ptr<TriangleGrid> grid;
    std::unique_ptr<HeightTops> tops;
    btCollisionShape* root = nullptr;
    btTransform frame = btTransform::getIdentity();
    bool concave = false;
    std::string error;
};

}  // namespace engine
