// Per-body Bullet bookkeeping: centre-of-mass frame, motion type switches and kinematic drive.
#include "engine/physics/PhysicsBody.h"

#include <LinearMath/btTransformUtil.h>

#include "engine/physics/BulletConvert.h"

namespace engine {

namespace {
// Marks Bullet objects made here, so objects another layer adds through the native world are left alone.
constexpr int ownerTag = 0x44484259;
}  // namespace

// The order of the calls at the end matters: PlaceShape sets the centre frame and gives Bullet the
// shape, ApplyMotionType sets flags and mass, and SetPose needs the centre frame to place the
// body.
PhysicsBody::PhysicsBody(BodyId bodyId, const BodyDesc& desc, std::unique_ptr<PhysicsShape> bodyShape)
    : id(bodyId),
      userId(desc.userId),
      shape(std::move(bodyShape)),
      mass(desc.mass > 0.0f ? desc.mass : 0.0f),
      centreOfMass(desc.centreOfMass),
      kinematic(desc.kinematic),
      trigger(desc.isTrigger),
      sleepingAllowed(desc.allowSleeping),
      layer(desc.layer),
      mask(desc.mask) {
    // A concave shape keeps its own origin; SetCentreOfMass refuses to move it for the same
    // reason.
    if (shape->IsConcave()) {
        centreOfMass = glm::vec3(0.0f);
    }
    // Built with zero mass; ApplyMotionType gives a dynamic body its real mass and inertia below.
    btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, shape->Root());
    info.m_friction = desc.friction;
    info.m_restitution = desc.restitution;
    info.m_linearDamping = desc.linearDamping;
    info.m_angularDamping = desc.angularDamping;
    rigid = std::make_unique<btRigidBody>(info);
    rigid->setUserPointer(this);
    rigid->setUserIndex(static_cast<int>(id.value));
    rigid->setUserIndex2(ownerTag);
    PlaceShape();
    ApplyMotionType();
    SetPose(desc.position, desc.rotation, true);
}

PhysicsBody::~PhysicsBody() = default;

PhysicsBody* PhysicsBody::FromObject(const btCollisionObject* object) {
    // The tag is checked before the cast, since another owner's user pointer may point to
    // something else entirely.
    if (!object || object->getUserIndex2() != ownerTag) {
        return nullptr;
    }
    return static_cast<PhysicsBody*>(object->getUserPointer());
}

// Compares exactly, without a tolerance, so even the smallest change of pose counts. Unknown
// bounds count as moved.
bool PhysicsBody::MovedSinceBounds() const {
    if (!boundsKnown) return true;
    const btTransform& now = rigid->getWorldTransform();
    const btMatrix3x3& basis = now.getBasis();
    const btMatrix3x3& known = boundsPose.getBasis();
    return now.getOrigin() != boundsPose.getOrigin() || basis[0] != known[0] || basis[1] != known[1] ||
           basis[2] != known[2];
}

bool PhysicsBody::IsDynamic() const { return !kinematic && mass > 0.0f && !shape->IsConcave(); }

glm::vec3 PhysicsBody::Position() const {
    // The origin of (world transform * centreFrame.inverse()), the same arithmetic without the basis.
    return ToGlm(rigid->getWorldTransform()(originInCentreFrame));
}

glm::quat PhysicsBody::Rotation() const { return ToGlm(rigid->getWorldTransform().getRotation()); }

// Takes the object's pose and stores the pose of its centre frame. With no rotation and the centre
// of mass 1 m along x, an object at x = 5 has its Bullet body at x = 6, and Position() gives 5
// again.
void PhysicsBody::SetPose(const glm::vec3& position, const glm::quat& rotation, bool teleport) {
    const btTransform target = ToBullet(position, rotation) * centreFrame;
    if (kinematic && !teleport) {
        // Leaves Bullet's interpolation pose behind on purpose: Bullet derives a kinematic body's
        // velocity from the gap between the two poses, and contacts respond to that velocity.
        rigid->setWorldTransform(target);
    } else {
        rigid->setCenterOfMassTransform(target);
    }
    // Passing true wakes static and kinematic bodies as well, which Bullet otherwise skips.
    rigid->activate(true);
}

void PhysicsBody::SetKinematic(bool value) {
    kinematic = value;
    driveLinear.setZero();
    driveAngular.setZero();
    ApplyMotionType();
    rigid->setLinearVelocity(btVector3(0, 0, 0));
    rigid->setAngularVelocity(btVector3(0, 0, 0));
    // Closes the gap between the two poses, so the switch itself does not read as movement.
    rigid->setInterpolationWorldTransform(rigid->getWorldTransform());
    rigid->setInterpolationLinearVelocity(btVector3(0, 0, 0));
    rigid->setInterpolationAngularVelocity(btVector3(0, 0, 0));
}

// Zero or less makes the body static. A kinematic body keeps the value for when it turns dynamic.
void PhysicsBody::SetMass(float kilograms) {
    mass = kilograms > 0.0f ? kilograms : 0.0f;
    ApplyMotionType();
}

void PhysicsBody::SetCentreOfMass(const glm::vec3& offset) {
    if (shape->IsConcave()) {
        return;
    }
    // Read before PlaceShape replaces the centre frame that Position() depends on; setting the
    // pose again afterwards keeps the object where it was.
    const glm::vec3 position = Position();
    const glm::quat rotation = Rotation();
    centreOfMass = offset;
    PlaceShape();
    ApplyMotionType();
    SetPose(position, rotation, true);
}

// A kinematic body's velocity is stored for Drive to apply, a dynamic one's goes straight to
// Bullet, and a static body ignores the call.
void PhysicsBody::SetLinearVelocity(const glm::vec3& velocity) {
    if (kinematic) {
        driveLinear = ToBullet(velocity);
    } else if (IsDynamic()) {
        rigid->setLinearVelocity(ToBullet(velocity));
        rigid->activate(true);
    }
}

void PhysicsBody::SetAngularVelocity(const glm::vec3& velocity) {
    if (kinematic) {
        driveAngular = ToBullet(velocity);
    } else if (IsDynamic()) {
        rigid->setAngularVelocity(ToBullet(velocity));
        rigid->activate(true);
    }
}

// Moves a kinematic body along its stored velocities for dt seconds. The pose is that of the
// centre frame, so an angular velocity turns the body about that point.
void PhysicsBody::Drive(float dt) {
    // With both velocities zero the pose is left alone, so one set through SetPose stands.
    if (!kinematic || (driveLinear.isZero() && driveAngular.isZero())) {
        return;
    }
    btTransform next;
    btTransformUtil::integrateTransform(rigid->getWorldTransform(), driveLinear, driveAngular, dt, next);
    rigid->setWorldTransform(next);
}

void PhysicsBody::SetSleepingAllowed(bool allowed) {
    sleepingAllowed = allowed;
    UpdateActivation();
}

void PhysicsBody::Sleep() {
    if (!IsDynamic() || !sleepingAllowed) return;
    rigid->setLinearVelocity(btVector3(0, 0, 0));
    rigid->setAngularVelocity(btVector3(0, 0, 0));
    rigid->setActivationState(ISLAND_SLEEPING);
}

bool PhysicsBody::IsSleeping() const { return rigid->getActivationState() == ISLAND_SLEEPING; }

void PhysicsBody::PlaceShape() {
    // The rigid body may still point at the wrapper freed here, so nothing may use its shape until
    // setCollisionShape is called below.
    offsetWrapper.reset();
    if (centreOfMass == glm::vec3(0.0f)) {
        centreFrame = shape->Frame();
        originInCentreFrame = centreFrame.inverse().getOrigin();
        rigid->setCollisionShape(shape->Root());
        return;
    }
    const btTransform toCentre(btQuaternion::getIdentity(), ToBullet(centreOfMass));
    // Puts the shape relative to the centre of mass: with the centre at y = -0.5 and an identity
    // shape frame, a part at y = 0 lands at y = 0.5.
    const btTransform shift = toCentre.inverse() * shape->Frame();
    if (auto* parts = dynamic_cast<btCompoundShape*>(shape->Root())) {
        // A compound's parts move over one by one: a compound inside a compound costs Bullet a
        // second walk over the parts for every pair, every step.
        offsetWrapper = std::make_unique<btCompoundShape>(true, parts->getNumChildShapes());
        // The wrapper borrows the child shapes without owning them, so shape must outlive it.
        for (int i = 0; i < parts->getNumChildShapes(); ++i)
            offsetWrapper->addChildShape(shift * parts->getChildTransform(i), parts->getChildShape(i));
    } else {
        offsetWrapper = std::make_unique<btCompoundShape>(false, 1);
        offsetWrapper->addChildShape(shift, shape->Root());
    }
    centreFrame = toCentre;
    originInCentreFrame = centreFrame.inverse().getOrigin();
    rigid->setCollisionShape(offsetWrapper.get());
}

btVector3 PhysicsBody::Inertia() const {
    btVector3 inertia = shape->Inertia(mass);
    // Parallel-axis shift to the moved centre of mass; Bullet keeps only the diagonal.
    const glm::vec3 c = centreOfMass;
    // For a mass of 2 and an offset of (0, 1, 0) this adds (2, 0, 2): nothing about the axis the
    // offset lies on.
    inertia += btVector3(c.y * c.y + c.z * c.z, c.x * c.x + c.z * c.z, c.x * c.x + c.y * c.y) * mass;
    return inertia;
}

// Brings Bullet's flags, mass and activation in line with the fields. Call it after changing
// kinematic, mass or the centre of mass.
void PhysicsBody::ApplyMotionType() {
    int flags = rigid->getCollisionFlags() &
                ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    if (kinematic) {
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    }
    if (trigger) {
        flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    }
    rigid->setCollisionFlags(flags);
    // setMassProps also sets or clears Bullet's static flag.
    if (IsDynamic()) {
        rigid->setMassProps(mass, Inertia());
    } else {
        rigid->setMassProps(0.0f, btVector3(0, 0, 0));
    }
    // setMassProps changes the local inertia only; the world-space tensor has to be worked out
    // again from it.
    rigid->updateInertiaTensor();
    UpdateActivation();
}

void PhysicsBody::UpdateActivation() {
    // Bullet stops reading a sleeping kinematic body's pose, so kinematic bodies never sleep.
    if (kinematic || !sleepingAllowed) {
        // Forced, because plain setActivationState does not replace DISABLE_DEACTIVATION, and the
        // branch below must be able to undo it.
        rigid->forceActivationState(DISABLE_DEACTIVATION);
    } else {
        rigid->forceActivationState(ACTIVE_TAG);
        // Restarts the idle time, so the body does not doze off on time gathered earlier.
        rigid->setDeactivationTime(0.0f);
    }
}

}  // namespace engine
