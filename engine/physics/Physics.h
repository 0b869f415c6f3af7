// Scene queries and world settings for game code. Everything forwards to the installed
// PhysicsSystem; without one the queries find nothing.
#pragma once
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/physics/RaycastHit.h"

namespace engine {

class GameObject;

class Physics {
public:
    static constexpr std::uint32_t AllLayers = 0xFFFFFFFFu;
    /// m; a ray is never longer, so "infinite" rays stay inside what the world can resolve.
    static constexpr float maxRayLength = 100000;

    /// Closest solid (or, when asked, trigger) surface along the ray; layerMask has bit n for layer n.
    static std::optional<RaycastHit> Raycast(const Vec3& origin, const Vec3& direction,
                                             float maxDistance = std::numeric_limits<float>::infinity(),
                                             std::uint32_t layerMask = AllLayers, bool hitTriggers = false);
    /// The same, through everything that can move (bodies with a Rigidbody): the static scenery only.
    static std::optional<RaycastHit> RaycastStatic(const Vec3& origin, const Vec3& direction, float maxDistance,
                                                   std::uint32_t layerMask = AllLayers);
    static std::vector<GameObject*> OverlapSphere(const Vec3& center, float radius, std::uint32_t layerMask = AllLayers,
                                                  bool hitTriggers = false);

    static Vec3 gravity();  ///< m/s^2
    static void SetGravity(const Vec3& gravity);
    static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layerA, int layerB);
};

}  // namespace engine
