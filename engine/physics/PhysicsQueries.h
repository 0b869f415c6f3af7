// Ray casts and volume overlap tests against a Bullet world, filtered by layer and trigger flag.
#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include <btBulletCollisionCommon.h>
#include <glm/vec3.hpp>

#include "engine/physics/BodyId.h"
#include "engine/physics/BodyHit.h"

namespace engine {

class PhysicsQueries {
public:
    /// With staticOnly, bodies that can move (dynamic or kinematic) are looked through.
    static std::optional<BodyHit> Raycast(const btCollisionWorld& world, const glm::vec3& from, const glm::vec3& to,
                                             std::uint32_t mask, bool includeTriggers, bool staticOnly = false);
    /// world.rayTest, with the large meshes looked at through their grids: the same nearest hit
    /// (the callback's filter and results as Bullet's own ray test gives them).
    static void RayTest(const btCollisionWorld& world, const btVector3& from, const btVector3& to,
                        btCollisionWorld::ClosestRayResultCallback& result);
    /// Bodies whose shapes touch or cut the volume, sorted by id.
    static std::vector<BodyId> Overlap(btCollisionWorld& world, btCollisionShape& volume, const btTransform& where,
                                       std::uint32_t mask, bool includeTriggers);
};

/// Short rays cast one after another while nothing in the world moves (a truck's wheels within one
/// step): the broadphase is searched once, for a box around the first ray grown by `reach`, and
/// each ray then meets only the entries found there, in the order Bullet's own walk of the
/// broadphase meets them. The hits are those of PhysicsQueries::RayTest.
class RayBatch {
public:
    /// reach (m): how far from the first ray the others may lie.
    explicit RayBatch(float reach = 0);
    ~RayBatch();
    RayBatch(const RayBatch&) = delete;
    RayBatch& operator=(const RayBatch&) = delete;
    void SetReach(float reach) { reach_ = reach; }
    /// Forgets what was found: call it whenever bodies may have moved since the last ray.
    void Clear() { found_ = false; }
    void RayTest(const btCollisionWorld& world, const btVector3& from, const btVector3& to,
                 btCollisionWorld::ClosestRayResultCallback& result);
    /// Broadphase searches made since construction (each ray outside the box found makes one).
    int Searches() const { return searches_; }
    /// Heightfields whose test was left out because a road's crossing was found above them.
    int GroundsPassedOver() const { return groundsPassedOver_; }

    struct MeshCrossing;

private:
    bool Holds(const btVector3& from, const btVector3& to) const;

    float reach_;
    bool found_ = false;
    const btCollisionWorld* world_ = nullptr;
    const btDbvtBroadphase* broadphase_ = nullptr;  ///< the world's, when it is Bullet's tree
    btVector3 low_{0, 0, 0}, high_{0, 0, 0};
    /// The broadphase's leaves inside the box: the moving bodies' tree first, then the fixed one.
    std::vector<const btDbvtNode*> leaves_;
    int searches_ = 0;
    int groundsPassedOver_ = 0;
    // Kept between rays so a ray allocates nothing.
    std::vector<btCollisionObject*> crossed_;
    std::vector<MeshCrossing> crossings_;
};

}  // namespace engine
