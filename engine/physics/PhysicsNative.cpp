// Hands out the Bullet objects behind a PhysicsWorld.
#include "engine/physics/PhysicsNative.h"

#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

btDiscreteDynamicsWorld& PhysicsNative::World(PhysicsWorld& world) { return *world.impl->dynamics; }

btRigidBody* PhysicsNative::Body(PhysicsWorld& world, BodyId id) {
    PhysicsBody* body = world.impl->Find(id);
    // Rigid() returns a reference, so a failed lookup must become null before it is called.
    return body ? &body->Rigid() : nullptr;
}

btRigidBody* PhysicsNative::Body(const Rigidbody& rigidbody) {
    PhysicsSystem* system = PhysicsSystem::Current();
    // Without an installed system there is no world to search; otherwise the overload above looks
    // up the component's current id, giving null if it names no body.
    return system ? Body(system->World(), rigidbody.bodyId()) : nullptr;
}

}  // namespace engine
