// PhysicsWorld: one body's pose, motion, mass, contact material and layers, by its id.
#include <glm/gtc/quaternion.hpp>

#include "engine/physics/BulletConvert.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PhysicsWorldImpl.h"

namespace engine {

// Reads and changes one body at a time. Apart from the existence test and the count, each call
// starts with a look-up that warns and yields null for an unknown id, after which getters return
// neutral values and setters do nothing. Forces, impulses and similar changes go straight to
// Bullet's rigid body and wake it, because Bullet does not move a sleeping body. Pose changes are
// followed by `Place`, which brings the bounds up to date. Changes to how Bullet files a body
// (kinematic, mass, centre of mass, layers) run inside `Refile`, between removal and re-adding.
bool PhysicsWorld::Exists(BodyId id) const { return impl->Find(id) != nullptr; }

std::size_t PhysicsWorld::BodyCount() const {
    // Bodies marked for destruction stay in the map until DestroyPending runs, so its size could
    // be too high: 10 bodies of which a listener has just destroyed 2 count as 8. This walks the
    // whole map on each call.
    return static_cast<std::size_t>(std::count_if(impl->bodies.begin(), impl->bodies.end(),
                                                  [](const auto& entry) { return !entry.second->destroyPending; }));
}

std::uint64_t PhysicsWorld::GetUserId(BodyId id) const {
    const PhysicsBody* body = impl->Require(id, "GetUserId");
    return body ? body->UserId() : 0;
}

glm::vec3 PhysicsWorld::GetPosition(BodyId id) const {
    const PhysicsBody* body = impl->Require(id, "GetPosition");
    return body ? body->Position() : glm::vec3(0.0f);
}

glm::quat PhysicsWorld::GetRotation(BodyId id) const {
    const PhysicsBody* body = impl->Require(id, "GetRotation");
    return body ? body->Rotation() : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
}

void PhysicsWorld::SetPosition(BodyId id, glm::vec3 position) {
    if (PhysicsBody* body = impl->Require(id, "SetPosition")) {
        // The `false` lets a kinematic body travel there, where Teleport passes true to jump.
        // `Place` must follow because the step does not work out a static body's bounds again.
        body->SetPose(position, body->Rotation(), false);
        impl->dynamics->Place(*body);
    }
}

void PhysicsWorld::SetRotation(BodyId id, glm::quat rotation) {
    if (PhysicsBody* body = impl->Require(id, "SetRotation")) {
        body->SetPose(body->Position(), rotation, false);
        impl->dynamics->Place(*body);
    }
}

void PhysicsWorld::SetPose(BodyId id, glm::vec3 position, glm::quat rotation) {
    if (PhysicsBody* body = impl->Require(id, "SetPose")) {
        body->SetPose(position, rotation, false);
        impl->dynamics->Place(*body);
    }
}

void PhysicsWorld::Teleport(BodyId id, glm::vec3 position, glm::quat rotation) {
    if (PhysicsBody* body = impl->Require(id, "Teleport")) {
        body->SetPose(position, rotation, true);
        impl->dynamics->Place(*body);
    }
}

glm::vec3 PhysicsWorld::GetLinearVelocity(BodyId id) const {
    const PhysicsBody* body = impl->Require(id, "GetLinearVelocity");
    return body ? ToGlm(body->Rigid().getLinearVelocity()) : glm::vec3(0.0f);
}

glm::vec3 PhysicsWorld::GetAngularVelocity(BodyId id) const {
    const PhysicsBody* body = impl->Require(id, "GetAngularVelocity");
    return body ? ToGlm(body->Rigid().getAngularVelocity()) : glm::vec3(0.0f);
}

void PhysicsWorld::SetLinearVelocity(BodyId id, glm::vec3 velocity) {
    if (PhysicsBody* body = impl->Require(id, "SetLinearVelocity")) {
        // StepFixed runs the drive pass only when this flag is set, so without it a kinematic body
        // would not act on its drive. A zero velocity does not clear it again.
        impl->anyDriven |= body->IsKinematic();
        body->SetLinearVelocity(velocity);
    }
}

void PhysicsWorld::SetAngularVelocity(BodyId id, glm::vec3 velocity) {
    if (PhysicsBody* body = impl->Require(id, "SetAngularVelocity")) {
        impl->anyDriven |= body->IsKinematic();
        body->SetAngularVelocity(velocity);
    }
}

void PhysicsWorld::SetKinematic(BodyId id, bool kinematic) {
    PhysicsBody* body = impl->Require(id, "SetKinematic");
    if (!body || body->IsKinematic() == kinematic) {
        return;
    }
    impl->Refile(*body, [&] { body->SetKinematic(kinematic); });
}

bool PhysicsWorld::IsKinematic(BodyId id) const {
    const PhysicsBody* body = impl->Require(id, "IsKinematic");
    return body && body->IsKinematic();
}

bool PhysicsWorld::IsStatic(BodyId id) const {
    const PhysicsBody* body = impl->Require(id, "IsStatic");
    return body && body->IsStatic();
}

bool PhysicsWorld::IsTrigger(BodyId id) const {
    const PhysicsBody* body = impl->Require(id, "IsTrigger");
    return body && body->IsTrigger();
}

float PhysicsWorld::GetMass(BodyId id) const {
    const PhysicsBody* body = impl->Require(id, "GetMass");
    return body ? body->Mass() : 0.0f;
}

void PhysicsWorld::SetMass(BodyId id, float mass) {
    if (PhysicsBody* body = impl->Require(id, "SetMass")) {
        // Bullet decides on adding whether a body counts as static, and hands a dynamic one the
        // world's gravity then, so a change between zero and positive mass needs the body
        // re-added.
        impl->Refile(*body, [&] { body->SetMass(mass); });
    }
}

glm::vec3 PhysicsWorld::GetCentreOfMass(BodyId id) const {
    const PhysicsBody* body = impl->Require(id, "GetCentreOfMass");
    return body ? body->CentreOfMass() : glm::vec3(0.0f);
}

void PhysicsWorld::SetCentreOfMass(BodyId id, glm::vec3 offset) {
    if (PhysicsBody* body = impl->Require(id, "SetCentreOfMass")) {
        // Bullet puts a body's own origin at its centre of mass, so this shifts the frame its
        // cached contacts are stored in; removing the body drops them.
        impl->Refile(*body, [&] { body->SetCentreOfMass(offset); });
    }
}

void PhysicsWorld::ApplyForce(BodyId id, glm::vec3 force) {
    if (PhysicsBody* body = impl->Require(id, "ApplyForce")) {
        // Bullet adds forces up until its next step and clears the sum afterwards, so a body left
        // asleep would lose this one; hence the wake-up.
        body->Rigid().applyCentralForce(ToBullet(force));
        body->Rigid().activate(true);
    }
}

void PhysicsWorld::ApplyForceAtPoint(BodyId id, glm::vec3 force, glm::vec3 point) {
    if (PhysicsBody* body = impl->Require(id, "ApplyForceAtPoint")) {
        btRigidBody& rigid = body->Rigid();
        // Bullet wants the point relative to the centre of mass, in world axes. With the centre at
        // (2, 0, 0) and the point at (3, 0, 0) the arm is (1, 0, 0), and a force of (0, 10, 0)
        // adds a torque of (0, 0, 10).
        rigid.applyForce(ToBullet(force), ToBullet(point) - rigid.getCenterOfMassPosition());
        rigid.activate(true);
    }
}

void PhysicsWorld::ApplyImpulse(BodyId id, glm::vec3 impulse) {
    if (PhysicsBody* body = impl->Require(id, "ApplyImpulse")) {
        // An impulse changes the velocity at once, not in the next step: 10 N*s on an unlocked 5
        // kg dynamic body adds 2 m/s, and GetLinearVelocity shows it straight away.
        body->Rigid().applyCentralImpulse(ToBullet(impulse));
        body->Rigid().activate(true);
    }
}

void PhysicsWorld::ApplyImpulseAtPoint(BodyId id, glm::vec3 impulse, glm::vec3 point) {
    if (PhysicsBody* body = impl->Require(id, "ApplyImpulseAtPoint")) {
        btRigidBody& rigid = body->Rigid();
        rigid.applyImpulse(ToBullet(impulse), ToBullet(point) - rigid.getCenterOfMassPosition());
        rigid.activate(true);
    }
}

void PhysicsWorld::ApplyTorque(BodyId id, glm::vec3 torque) {
    if (PhysicsBody* body = impl->Require(id, "ApplyTorque")) {
        body->Rigid().applyTorque(ToBullet(torque));
        body->Rigid().activate(true);
    }
}

void PhysicsWorld::ApplyTorqueImpulse(BodyId id, glm::vec3 impulse) {
    if (PhysicsBody* body = impl->Require(id, "ApplyTorqueImpulse")) {
        body->Rigid().applyTorqueImpulse(ToBullet(impulse));
        body->Rigid().activate(true);
    }
}

void PhysicsWorld::SetUseGravity(BodyId id, bool useGravity) {
    PhysicsBody* body = impl->Require(id, "SetUseGravity");
    if (!body) {
        return;
    }
    btRigidBody& rigid = body->Rigid();
    // The flag keeps the world from handing its gravity back when the body is re-added.
    if (useGravity) {
        rigid.setFlags(rigid.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        // Each body holds its own gravity, so clearing the flag alone would leave it weightless.
        rigid.setGravity(impl->dynamics->getGravity());
    } else {
        rigid.setFlags(rigid.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        rigid.setGravity(btVector3(0, 0, 0));
    }
    rigid.activate(true);
}

bool PhysicsWorld::UsesGravity(BodyId id) const {
    const PhysicsBody* body = impl->Require(id, "UsesGravity");
    return body && (body->Rigid().getFlags() & BT_DISABLE_WORLD_GRAVITY) == 0;
}

void PhysicsWorld::SetAxisLocks(BodyId id, glm::bvec3 position, glm::bvec3 rotation) {
    PhysicsBody* body = impl->Require(id, "SetAxisLocks");
    if (!body) {
        return;
    }
    const auto factor = [](glm::bvec3 locked) {
        // Bullet multiplies motion by these factors. Locking x alone gives (0, 1, 1), which turns
        // a velocity of (3, 4, 0) into (0, 4, 0) below.
        return btVector3(locked.x ? 0.0f : 1.0f, locked.y ? 0.0f : 1.0f, locked.z ? 0.0f : 1.0f);
    };
    btRigidBody& rigid = body->Rigid();
    rigid.setLinearFactor(factor(position));
    rigid.setAngularFactor(factor(rotation));
    // Motion already under way on a locked axis stops too.
    rigid.setLinearVelocity(rigid.getLinearVelocity() * rigid.getLinearFactor());
    rigid.setAngularVelocity(rigid.getAngularVelocity() * rigid.getAngularFactor());
    rigid.activate(true);
}

void PhysicsWorld::SetSleepingAllowed(BodyId id, bool allowed) {
    if (PhysicsBody* body = impl->Require(id, "SetSleepingAllowed")) {
        body->SetSleepingAllowed(allowed);
    }
}

bool PhysicsWorld::IsSleeping(BodyId id) const {
    const PhysicsBody* body = impl->Require(id, "IsSleeping");
    return body && body->IsSleeping();
}

bool PhysicsWorld::AwakePose(BodyId id, glm::vec3& position, glm::quat& rotation) const {
    const PhysicsBody* body = impl->Require(id, "AwakePose");
    if (!body || body->IsSleeping()) return false;
    position = body->Position();
    rotation = body->Rotation();
    return true;
}

void PhysicsWorld::Sleep(BodyId id) {
    if (PhysicsBody* body = impl->Require(id, "Sleep")) body->Sleep();
}

void PhysicsWorld::WakeUp(BodyId id) {
    if (PhysicsBody* body = impl->Require(id, "WakeUp")) {
        body->Rigid().activate(true);
    }
}

void PhysicsWorld::SetFriction(BodyId id, float friction) {
    if (PhysicsBody* body = impl->Require(id, "SetFriction")) {
        body->Rigid().setFriction(friction);
        // A body at rest on a slope may have to start sliding with less friction, which it cannot
        // do asleep.
        body->Rigid().activate(true);
    }
}

void PhysicsWorld::SetRestitution(BodyId id, float restitution) {
    if (PhysicsBody* body = impl->Require(id, "SetRestitution")) {
        body->Rigid().setRestitution(restitution);
    }
}

void PhysicsWorld::SetDamping(BodyId id, float linear, float angular) {
    if (PhysicsBody* body = impl->Require(id, "SetDamping")) {
        // Bullet keeps 1 minus the fraction of the velocity per second: with 0.5, 8 m/s falls to 4
        // after one second and 2 after two.
        body->Rigid().setDamping(linear, angular);
    }
}

void PhysicsWorld::SetCollisionLayers(BodyId id, std::uint32_t layer, std::uint32_t mask) {
    if (PhysicsBody* body = impl->Require(id, "SetCollisionLayers")) {
        // Bullet tests layer and mask when a pair is formed, so re-adding drops pairs the new
        // values forbid and lets new ones form. The wake-up after it matters because a sleeping
        // body may have lost what held it up.
        impl->Refile(*body, [&] { body->SetLayers(layer, mask); });
        body->Rigid().activate(true);
    }
}

std::uint32_t PhysicsWorld::GetLayer(BodyId id) const {
    const PhysicsBody* body = impl->Require(id, "GetLayer");
    // 0 shares no bit with any mask, so an unknown body reads as one on no layer.
    return body ? body->Layer() : 0;
}

std::uint32_t PhysicsWorld::GetMask(BodyId id) const {
    const PhysicsBody* body = impl->Require(id, "GetMask");
    return body ? body->Mask() : 0;
}

}  // namespace engine
