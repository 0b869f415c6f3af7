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

}  // namespace engine
