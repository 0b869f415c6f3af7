// Everything needed to create a rigid body, as plain data.
#pragma once
#include <cstdint>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/physics/ShapeDesc.h"

namespace engine {

inline constexpr std::uint32_t AllLayers = 0xFFFFFFFFu;

struct BodyDesc {
    ShapeDesc shape;
    float mass = 1.0f;                          ///< kg; 0 makes a static body
    bool kinematic = false;                     ///< moved by SetPosition/SetRotation, pushes dynamic bodies
    bool isTrigger = false;                     ///< reports overlaps, pushes nothing
    glm::vec3 position{0.0f};                   ///< m, world
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 centreOfMass{0.0f};               ///< m, in the body's own frame
    float friction = 0.5f;                      ///< a touching pair uses the product of both values
    float restitution = 0.0f;                   ///< 0 = no bounce, 1 = elastic; a pair uses the product
    float linearDamping = 0.0f;                 ///< fraction of linear velocity lost per second, 0..1
    float angularDamping = 0.0f;                ///< fraction of angular velocity lost per second, 0..1
    std::uint32_t layer = 1;                    ///< the layer bit this body is on
    std::uint32_t mask = AllLayers;             ///< layers it collides with; both sides must agree
    bool allowSleeping = true;                  ///< false keeps it simulated even when at rest
    std::uint64_t userId = 0;                   ///< opaque, handed back in events and hits
};

}  // namespace engine
