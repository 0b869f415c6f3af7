/*
 * Keeps a body's settings in its own fields and mirrors them to the physics world while the body
 * exists there. Settings are stored first and then forwarded through WorldOf, while pushes made
 * without a body queue in pending_. Attach sends axis locks, gravity, velocities, queued pushes
 * and a pending sleep, in that order. Detach saves the velocities of a dynamic body so that the
 * next Attach can restore them.
 */
#include "engine/physics/Rigidbody.h"

#include <algorithm>

#include "engine/physics/BulletConvert.h"
#include "engine/physics/PhysicsNative.h"
#include "engine/physics/PhysicsSystem.h"

namespace engine {

namespace {

// Below this the solver loses all sense of proportion between bodies.
constexpr float smallestMass = 1e-4f;  ///< kg

/// The world, when the body is in it.
PhysicsWorld* WorldOf(BodyId body) {
    PhysicsSystem* system = PhysicsSystem::Current();
    // A handle can outlast its body, so Exists is asked as well; null tells callers to work from
    // the stored fields alone.
    return system && body.IsValid() && system->World().Exists(body) ? &system->World() : nullptr;
}

/// Inertia (world axes) times an angular rate: what turns a wanted change of spin into torque.
Vec3 TimesInertia(PhysicsWorld& world, BodyId body, const Vec3& rate) {
    const btRigidBody* rigid = PhysicsNative::Body(world, body);
    if (!rigid) return Vec3(0);
    const btMatrix3x3& turn = rigid->getWorldTransform().getBasis();
    // The inertia is a diagonal in the body's own axes, so the rate is turned into them, scaled
    // per axis and turned back. With inertia (1, 2, 3) and a quarter turn about z, 1 rad/s about
    // world x falls on local y and gives 2 about world x.
    const btVector3 local = turn.transpose() * ToBullet(rate);
    return ToGlm(turn * (local * rigid->getLocalInertia()));
}

}  // namespace

// Untrack may already have run from OnDisable, so it has to accept a component it no longer
// tracks.
Rigidbody::~Rigidbody() {
    if (PhysicsSystem* system = PhysicsSystem::Current()) system->Untrack(*this);
}

void Rigidbody::OnEnable() {
    if (PhysicsSystem* system = PhysicsSystem::Current()) system->Track(*this);
}

void Rigidbody::OnDisable() {
    if (PhysicsSystem* system = PhysicsSystem::Current()) system->Untrack(*this);
}

void Rigidbody::SetMass(float kilograms) {
    mass_ = std::max(kilograms, smallestMass);
    if (PhysicsWorld* world = WorldOf(body_)) world->SetMass(body_, mass_);
}

void Rigidbody::SetKinematic(bool kinematic) {
    // Setting the same value again must not reach the lines below, which would wipe the stored
    // velocities.
    if (kinematic_ == kinematic) return;
    kinematic_ = kinematic;
    velocity_ = Vec3(0);
    angularVelocity_ = Vec3(0);
    if (PhysicsWorld* world = WorldOf(body_)) world->SetKinematic(body_, kinematic);
}

void Rigidbody::SetUseGravity(bool useGravity) {
    useGravity_ = useGravity;
    if (PhysicsWorld* world = WorldOf(body_)) world->SetUseGravity(body_, useGravity);
}

void Rigidbody::SetConstraints(RigidbodyConstraints constraints) {
    constraints_ = constraints;
    PushSettings();
}

void Rigidbody::SetCenterOfMass(const Vec3& offset) {
    centerOfMass_ = offset;
    if (PhysicsWorld* world = WorldOf(body_)) world->SetCentreOfMass(body_, offset);
}

void Rigidbody::SetDrag(float drag) {
    drag_ = std::clamp(drag, 0.0f, 1.0f);
    // Damping is set as a pair, so the stored angular drag goes along unchanged.
    if (PhysicsWorld* world = WorldOf(body_)) world->SetDamping(body_, drag_, angularDrag_);
}

void Rigidbody::SetAngularDrag(float angularDrag) {
    angularDrag_ = std::clamp(angularDrag, 0.0f, 1.0f);
    if (PhysicsWorld* world = WorldOf(body_)) world->SetDamping(body_, drag_, angularDrag_);
}

// The world holds the true value for a dynamic body. A kinematic one reports the stored value,
// which SetKinematic zeroed, even while its transform moves it.
Vec3 Rigidbody::velocity() const {
    PhysicsWorld* world = WorldOf(body_);
    return world && !kinematic_ ? world->GetLinearVelocity(body_) : velocity_;
}

void Rigidbody::SetVelocity(const Vec3& velocity) {
    // A kinematic body goes where its transform goes; a velocity would fight it.
    if (kinematic_) return;
    velocity_ = velocity;
    if (PhysicsWorld* world = WorldOf(body_)) world->SetLinearVelocity(body_, velocity);
}

Vec3 Rigidbody::angularVelocity() const {
    PhysicsWorld* world = WorldOf(body_);
    return world && !kinematic_ ? world->GetAngularVelocity(body_) : angularVelocity_;
}

void Rigidbody::SetAngularVelocity(const Vec3& velocity) {
    if (kinematic_) return;
    angularVelocity_ = velocity;
    if (PhysicsWorld* world = WorldOf(body_)) world->SetAngularVelocity(body_, velocity);
}

void Rigidbody::AddForce(const Vec3& force, ForceMode mode) { Apply({Push::Kind::Force, force, Vec3(0), mode}); }

void Rigidbody::AddForceAtPosition(const Vec3& force, const Vec3& position, ForceMode mode) {
    Apply({Push::Kind::ForceAt, force, position, mode});
}

void Rigidbody::AddTorque(const Vec3& torque, ForceMode mode) { Apply({Push::Kind::Torque, torque, Vec3(0), mode}); }

// Without a body the push waits for Attach, and velocity() does not show it until then. A
// kinematic body drops pushes, including queued ones replayed while it is kinematic.
void Rigidbody::Apply(const Push& push) {
    PhysicsWorld* world = WorldOf(body_);
    if (!world) {
        pending_.push_back(push);
        return;
    }
    if (kinematic_) return;
    const bool perMass = push.mode == ForceMode::Acceleration || push.mode == ForceMode::VelocityChange;
    const bool atOnce = push.mode == ForceMode::Impulse || push.mode == ForceMode::VelocityChange;
    if (push.kind == Push::Kind::Torque) {
        const Vec3 torque = perMass ? TimesInertia(*world, body_, push.value) : push.value;
        if (atOnce) world->ApplyTorqueImpulse(body_, torque);
        else world->ApplyTorque(body_, torque);
        return;
    }
    // Mass-independent modes are scaled up to real forces or impulses: for 2 kg, an Acceleration
    // of 5 becomes 10 N and a VelocityChange of 3 becomes 6 N s.
    const Vec3 force = perMass ? push.value * mass_ : push.value;
    if (push.kind == Push::Kind::ForceAt) {
        if (atOnce) world->ApplyImpulseAtPoint(body_, force, push.point);
        else world->ApplyForceAtPoint(body_, force, push.point);
    } else {
        if (atOnce) world->ApplyImpulse(body_, force);
        else world->ApplyForce(body_, force);
    }
}

bool Rigidbody::IsSleeping() const {
    PhysicsWorld* world = WorldOf(body_);
    return world && world->IsSleeping(body_);
}

void Rigidbody::WakeUp() {
    // Cancels a Sleep asked for before the body existed, so the later call wins.
    sleepPending_ = false;
    if (PhysicsWorld* world = WorldOf(body_)) world->WakeUp(body_);
}

void Rigidbody::Sleep() {
    if (PhysicsWorld* world = WorldOf(body_)) world->Sleep(body_);
    else sleepPending_ = true;
}

// Sends only axis locks and gravity; mass, drag and centre of mass are not resent when a body is
// attached.
void Rigidbody::PushSettings() {
    PhysicsWorld* world = WorldOf(body_);
    if (!world) return;
    using C = RigidbodyConstraints;
    const auto c = constraints_;
    world->SetAxisLocks(body_,
                        glm::bvec3(HasFlag(c, C::FreezePositionX), HasFlag(c, C::FreezePositionY), HasFlag(c, C::FreezePositionZ)),
                        glm::bvec3(HasFlag(c, C::FreezeRotationX), HasFlag(c, C::FreezeRotationY), HasFlag(c, C::FreezeRotationZ)));
    world->SetUseGravity(body_, useGravity_);
}

// Needs a current PhysicsSystem. Velocities go in before the pushes, because setting them
// afterwards would overwrite what an impulse added: a stored 2 m/s and a queued VelocityChange of
// 3 the same way make 5.
void Rigidbody::Attach(BodyId body) {
    body_ = body;
    PushSettings();
    PhysicsWorld& world = PhysicsSystem::Current()->World();
    if (!kinematic_) {
        world.SetLinearVelocity(body_, velocity_);
        world.SetAngularVelocity(body_, angularVelocity_);
    }
    // The queue is emptied before the replay, so Apply never appends to the list being walked.
    for (const Push& push : std::exchange(pending_, {})) Apply(push);
    if (std::exchange(sleepPending_, false) && pending_.empty()) world.Sleep(body_);
    // Raised last, so listeners find the body with its motion already restored.
    bodyAttached.Invoke(body_);
}

// Has to run while the world still has the body; after that the velocities can't be read and the
// older stored ones stay.
void Rigidbody::Detach() {
    if (PhysicsWorld* world = WorldOf(body_)) {
        if (!kinematic_) {
            velocity_ = world->GetLinearVelocity(body_);
            angularVelocity_ = world->GetAngularVelocity(body_);
        }
    }
    body_ = {};
}

}  // namespace engine
