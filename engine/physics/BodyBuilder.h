// Turns a PhysicsObject's colliders into world body descriptions: one shape (or a compound of
// them) placed relative to the object, with the Rigidbody's mass and settings.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/physics/BodyDesc.h"
#include "engine/physics/PhysicsObject.h"

namespace engine {

class BodyBuilder {
public:
    struct Parts {
        std::vector<Collider*> main;     ///< the solid colliders, or the triggers when all are triggers
        std::vector<Collider*> trigger;  ///< triggers beside solid colliders: a second body
        bool mainIsTrigger = false;
    };
    static Parts Split(const PhysicsObject& object);

    /// `follower`: the trigger part of an object with a main body; it is carried along, never pushed.
    static BodyDesc Describe(const PhysicsObject& object, const std::vector<Collider*>& colliders, bool trigger,
                             bool follower, std::uint32_t mask);

    /// A Rigidbody without colliders still moves; it gets this ball on no layer, which touches nothing.
    static constexpr float placeholderRadius = 0.05f;  ///< m
};

}  // namespace engine
