// The closest body a ray met, as the world reports it (by body id).
#pragma once
#include <cstdint>

#include <glm/vec3.hpp>

#include "engine/physics/BodyId.h"

namespace engine {

struct BodyHit {
    BodyId body;
    std::uint64_t userId = 0;
    glm::vec3 point{0.0f};   ///< m, world
    glm::vec3 normal{0.0f};  ///< unit, world, surface normal at the hit
    float fraction = 0.0f;   ///< 0 at the ray's start, 1 at its end
};

}  // namespace engine
