// What a ray met, as game code sees it.
#pragma once
#include "engine/core/Math.h"

namespace engine {

class GameObject;
class Rigidbody;

struct RaycastHit {
    GameObject* gameObject = nullptr;  ///< the object that hears the body's contacts
    Rigidbody* rigidbody = nullptr;    ///< null for static colliders
    Vec3 point{0};                     ///< m, world
    Vec3 normal{0, 1, 0};              ///< unit, world, out of the surface hit
    float distance = 0;                ///< m from the ray's origin
};

}  // namespace engine
