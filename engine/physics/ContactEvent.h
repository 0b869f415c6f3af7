// A change in whether two bodies touch, reported once per pair after a fixed step.
#pragma once
#include <cstdint>

#include <glm/vec3.hpp>

#include "engine/physics/BodyId.h"

namespace engine {

enum class ContactKind { Enter, Exit };

/// a < b always; point and normal are averaged over the pair's contact points.
struct ContactEvent {
    ContactKind kind = ContactKind::Enter;
    BodyId a;
    BodyId b;
    std::uint64_t userA = 0;
    std::uint64_t userB = 0;
    bool trigger = false;         ///< either body is a trigger
    glm::vec3 point{0.0f};        ///< m, world
    glm::vec3 normal{0.0f};       ///< unit, world, pointing from a towards b
    float impulse = 0.0f;         ///< N*s, total the solver applied in the entering step; 0 on Exit
};

}  // namespace engine
