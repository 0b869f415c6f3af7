// Bullet access for the layers built on top of PhysicsWorld (the truck's raycast vehicle).
// Only engine/physics and vehicle/ include this; everything else stays on PhysicsWorld.h.
#pragma once
#include <btBulletDynamicsCommon.h>

#include "engine/physics/BodyId.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

class Rigidbody;

/// A native rigid body's transform is at its centre of mass, not at the body origin PhysicsWorld reports.
/// Bodies must still be created and destroyed through PhysicsWorld.
class PhysicsNative {
public:
    static btDiscreteDynamicsWorld& World(PhysicsWorld& world);
    /// Null when the id names no body.
    static btRigidBody* Body(PhysicsWorld& world, BodyId id);
    /// The component's body in the installed system's world; null until it has one. Rebuilt bodies
    /// are new objects: listen to Rigidbody::bodyAttached to follow them.
    static btRigidBody* Body(const Rigidbody& rigidbody);
};

inline btDiscreteDynamicsWorld& Native(PhysicsWorld& world) { return PhysicsNative::World(world); }

}  // namespace engine
