// The physics side of one GameObject that owns bodies: the colliders gathered on it, its Rigidbody
// if it has one, and the world bodies built from them. Kept by PhysicsSystem.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/physics/BodyId.h"

namespace engine {

class Collider;
class Rigidbody;

struct PhysicsObject {
    Ref<GameObject> object;
    const GameObject* key = nullptr;  ///< the object's address, valid only while `object` is
    std::uint64_t serial = 0;         ///< never reused; the world bodies carry it as their user id
    Rigidbody* rigidbody = nullptr;   ///< null: the colliders are static
    std::vector<Collider*> colliders; ///< on the object and on children without a body of their own
    BodyId body;                      ///< solid colliders, or the triggers when there are no solid ones
    BodyId triggerBody;               ///< trigger colliders of an object that also has solid ones
    unsigned long long syncedVersion = 0;  ///< transform version the bodies were last placed from
    Vec3 syncedScale{1};
    int layer = 0;
    bool dirty = true;                ///< colliders or body changed: rebuild before the next step

    bool Empty() const { return colliders.empty() && !rigidbody; }
};

}  // namespace engine
