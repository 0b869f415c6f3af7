// The step's bounds pass: only the bodies that moved are filed again in the broadphase; static
// bodies are filed once, when placed, with the slack a moving body's entry has. And the step's
// look-ahead for swept collisions, skipped when no body asks for them, and the velocities of
// kinematic bodies that stand still, kept from the step before.
#include <cstring>

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>

#include "engine/physics/PhysicsWorldImpl.h"

namespace engine {

void PhysicsWorld::Impl::SteppedWorld::updateAabbs() {
    for (int i = 0; i < m_collisionObjects.size(); ++i) {
        btCollisionObject* object = m_collisionObjects[i];
        // A static body is filed once, when placed (Place).
        if (object->isStaticObject() && !object->isKinematicObject()) continue;
        PhysicsBody* body = PhysicsBody::FromObject(object);
        // An awake dynamic body's bounds also cover where it is heading, which changes every step.
        const bool awakeDynamic = object->isActive() && !object->isStaticOrKinematicObject();
        if (!body || awakeDynamic || body->MovedSinceBounds()) {
            updateSingleAabb(object);
            if (body) body->MarkBounds();
        } else if (!body->BoundsWidened()) {
            Widen(*object);
            body->MarkWidened();
        }
    }
}

void PhysicsWorld::Impl::SteppedWorld::createPredictiveContacts(btScalar timeStep) {
    bool swept = false;
    if (getDispatchInfo().m_useContinuous)
        for (int i = 0; i < m_nonStaticRigidBodies.size() && !swept; ++i)
            swept = m_nonStaticRigidBodies[i]->getCcdSquareMotionThreshold() != 0;
    if (swept) {
        btDiscreteDynamicsWorld::createPredictiveContacts(timeStep);
        return;
    }
    releasePredictiveContacts();
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) m_nonStaticRigidBodies[i]->setHitFraction(1);
}

namespace {

bool Same(const btTransform& a, const btTransform& b) { return std::memcmp(&a, &b, sizeof a) == 0; }
bool Same(btScalar a, btScalar b) { return std::memcmp(&a, &b, sizeof a) == 0; }

/// Bullet writes a body's velocities in place; the setters would also count an update.
void Overwrite(const btVector3& field, const btVector3& value) { const_cast<btVector3&>(field) = value; }

}  // namespace

void PhysicsWorld::Impl::SteppedWorld::saveKinematicState(btScalar timeStep) {
    if (standstills.size() < static_cast<std::size_t>(m_collisionObjects.size()))
        standstills.resize(static_cast<std::size_t>(m_collisionObjects.size()));
    for (int i = 0; i < m_collisionObjects.size(); ++i) {
        btRigidBody* body = btRigidBody::upcast(m_collisionObjects[i]);
        if (!body || body->getActivationState() == ISLAND_SLEEPING || !body->isKinematicObject()) continue;
        // Bullet's own reads a body's pose from its motion state first; ours have none.
        const bool still = timeStep != 0 && !body->getMotionState() &&
                           Same(body->getInterpolationWorldTransform(), body->getWorldTransform());
        Standstill& kept = standstills[static_cast<std::size_t>(i)];
        if (still && Same(kept.timeStep, timeStep) && Same(kept.pose, body->getWorldTransform())) {
            Overwrite(body->getLinearVelocity(), kept.linear);
            Overwrite(body->getAngularVelocity(), kept.angular);
            Overwrite(body->getInterpolationLinearVelocity(), kept.linear);
            Overwrite(body->getInterpolationAngularVelocity(), kept.angular);
            continue;
        }
        body->saveKinematicState(timeStep);
        if (still) kept = {body->getWorldTransform(), timeStep, body->getLinearVelocity(), body->getAngularVelocity()};
    }
}

void PhysicsWorld::Impl::SteppedWorld::Place(PhysicsBody& body) {
    btRigidBody& object = body.Rigid();
    btBroadphaseProxy* proxy = object.getBroadphaseHandle();
    if (!body.IsStatic() || !proxy) {
        updateSingleAabb(&object);
        return;
    }
    // Bullet's bounds (the contact margin added) with the slack of Widen, in one filing.
    btVector3 low, high;
    object.getCollisionShape()->getAabb(object.getWorldTransform(), low, high);
    const btScalar pad = gContactBreakingThreshold + gDbvtMargin;
    const btVector3 slack(pad, pad, pad);
    m_broadphasePairCache->setAabb(proxy, low - slack, high + slack, m_dispatcher1);
    body.MarkBounds();
    body.MarkWidened();
}

void PhysicsWorld::Impl::SteppedWorld::Widen(btCollisionObject& object) {
    // A body the broadphase is no longer told about is filed apart by its bare bounds; it keeps
    // the slack a moving body's entry has, so a pair parting by less than that keeps its contact.
    btBroadphaseProxy* proxy = object.getBroadphaseHandle();
    if (!proxy) return;
    const btVector3 slack(gDbvtMargin, gDbvtMargin, gDbvtMargin);
    m_broadphasePairCache->setAabb(proxy, proxy->m_aabbMin - slack, proxy->m_aabbMax + slack, m_dispatcher1);
}

}  // namespace engine
