/*
 * Reports a collider's enabling, disabling, edits and destruction to the current PhysicsSystem.
 * Setters store the value before calling Changed, so the system can read the new one. Without a
 * current system the values are still stored, but nothing is notified.
 */
#include "engine/physics/Collider.h"

#include "engine/physics/PhysicsSystem.h"

namespace engine {

Collider::~Collider() {
    // The derived part is already gone here, so Untrack must not call Describe. It must also
    // accept a collider that OnDisable has untracked before.
    if (PhysicsSystem* system = PhysicsSystem::Current()) system->Untrack(*this);
}

void Collider::OnEnable() {
    if (PhysicsSystem* system = PhysicsSystem::Current()) system->Track(*this);
}

void Collider::OnDisable() {
    if (PhysicsSystem* system = PhysicsSystem::Current()) system->Untrack(*this);
}

void Collider::Changed() {
    if (PhysicsSystem* system = PhysicsSystem::Current()) system->Changed(*this);
}

void Collider::SetTrigger(bool trigger) {
    trigger_ = trigger;
    Changed();
}

void Collider::SetCenter(const Vec3& center) {
    center_ = center;
    Changed();
}

void Collider::SetFriction(float friction) {
    friction_ = friction;
    Changed();
}

void Collider::SetMeetsGround(bool meets) {
    meetsGround_ = meets;
    Changed();
}

void Collider::SetBounciness(float bounciness) {
    bounciness_ = bounciness;
    Changed();
}

Rigidbody* Collider::attachedRigidbody() const {
    PhysicsSystem* system = PhysicsSystem::Current();
    return system ? system->RigidbodyOf(*this) : nullptr;
}

}  // namespace engine
