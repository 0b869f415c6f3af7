#include "engine/physics/CompoundOnGround.h"

#include <new>

#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionShapes/btCompoundShape.h>

#include "engine/physics/PhysicsShape.h"

namespace engine {

// The dispatcher's pool hands out blocks the size of Bullet's own algorithms.
static_assert(sizeof(CompoundOnGround) == sizeof(btCompoundCollisionAlgorithm));

namespace {

/// m: the whole body's bounds are widened by this before the ground is asked, so that rounding in
/// working them out can never make them smaller than any one part's.
constexpr btScalar roundingSlack = 0.01f;

/// The box [low, high] lies wholly inside [outerLow, outerHigh].
bool Within(const btVector3& low, const btVector3& high, const btVector3& outerLow, const btVector3& outerHigh) {
    return low.x() >= outerLow.x() && low.y() >= outerLow.y() && low.z() >= outerLow.z() && high.x() <= outerHigh.x() &&
           high.y() <= outerHigh.y() && high.z() <= outerHigh.z();
}

}  // namespace

void CompoundOnGround::processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                                        const btDispatcherInfo& info, btManifoldResult* result) {
    const btCollisionObjectWrapper* compound = m_isSwapped ? body1 : body0;
    const btCollisionObjectWrapper* ground = m_isSwapped ? body0 : body1;
    if (!Idle(*compound, *ground, *result)) btCompoundCollisionAlgorithm::processCollision(body0, body1, info, result);
}

bool CompoundOnGround::Idle(const btCollisionObjectWrapper& compoundWrap, const btCollisionObjectWrapper& groundWrap,
                            const btManifoldResult& result) {
    const auto* compound = static_cast<const btCompoundShape*>(compoundWrap.getCollisionShape());
    const btCollisionShape* ground = groundWrap.getCollisionShape();
    // A changed compound, or a query for closest points, takes Bullet's own way.
    if (compound->getUpdateRevision() != m_compoundShapeRevision || m_childCollisionAlgorithms.size() == 0 ||
        result.m_closestPointDistanceThreshold != 0)
        return false;
    // A point kept from an earlier step must be refreshed by Bullet.
    static thread_local btManifoldArray manifolds;
    for (int i = 0; i < m_childCollisionAlgorithms.size(); ++i) {
        if (!m_childCollisionAlgorithms[i]) continue;
        manifolds.resize(0);
        m_childCollisionAlgorithms[i]->getAllContactManifolds(manifolds);
        for (int m = 0; m < manifolds.size(); ++m)
            if (manifolds[m]->getNumContacts() > 0) return false;
    }
    // Bullet tests each part whose bounds meet the ground's, making the part's test first if it
    // has none, and drops the test of a part whose bounds no longer do. Neither may be due, and
    // each part with a test must be a plain shape, whose test asks the ground for triangles only.
    // The whole body's bounds, widened, hold every part's: when they lie wholly inside the
    // ground's (or wholly outside) so does every part's, and no part needs its own.
    const btTransform& world = compoundWrap.getWorldTransform();
    const btVector3 slack(roundingSlack, roundingSlack, roundingSlack);
    btVector3 bodyLow, bodyHigh, groundLow, groundHigh;
    compound->getAabb(world, bodyLow, bodyHigh);
    bodyLow -= slack;
    bodyHigh += slack;
    ground->getAabb(groundWrap.getWorldTransform(), groundLow, groundHigh);
    const bool inside = Within(bodyLow, bodyHigh, groundLow, groundHigh);
    const bool outside = !TestAabbAgainstAabb2(bodyLow, bodyHigh, groundLow, groundHigh);
    for (int i = 0; i < compound->getNumChildShapes(); ++i) {
        const btCollisionShape* part = compound->getChildShape(i);
        const bool tested = m_childCollisionAlgorithms[i] != nullptr;
        if (!tested && gCompoundChildShapePairCallback && !gCompoundChildShapePairCallback(ground, part)) continue;
        bool meets = inside;
        if (!inside && !outside) {
            btVector3 low, high;
            part->getAabb(world * compound->getChildTransform(i), low, high);
            meets = TestAabbAgainstAabb2(low, high, groundLow, groundHigh);
        }
        if (tested != meets || (tested && !part->isConvex())) return false;
    }
    // The ground has no triangle that reaches into the whole body's bounds, widened by the
    // margin Bullet adds to each part's. A ground that is only moved, not turned, takes the
    // bounds as they are; any other has them worked out again in its own frame.
    const btTransform& groundWorld = groundWrap.getWorldTransform();
    btVector3 low, high;
    if (groundWorld.getBasis() == btMatrix3x3::getIdentity()) {
        low = bodyLow - groundWorld.getOrigin();
        high = bodyHigh - groundWorld.getOrigin();
    } else {
        compound->getAabb(groundWorld.inverse() * world, low, high);
    }
    const btScalar pad = ground->getMargin() + roundingSlack;
    const btVector3 widen(pad, pad, pad);
    return PhysicsShape::GroundClearOf(*ground, low - widen, high + widen);
}

btCollisionAlgorithm* CompoundOnGround::CreateFunc::CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& info,
                                                                             const btCollisionObjectWrapper* body0,
                                                                             const btCollisionObjectWrapper* body1) {
    void* memory = info.m_dispatcher1->allocateCollisionAlgorithm(sizeof(CompoundOnGround));
    return new (memory) CompoundOnGround(info, body0, body1, m_swapped);
}

void CompoundOnGround::Register(btCollisionDispatcher& dispatcher) {
    static CreateFunc compoundFirst(false), groundFirst(true);
    for (int ground : {TRIANGLE_MESH_SHAPE_PROXYTYPE, TERRAIN_SHAPE_PROXYTYPE}) {
        dispatcher.registerCollisionCreateFunc(COMPOUND_SHAPE_PROXYTYPE, ground, &compoundFirst);
        dispatcher.registerCollisionCreateFunc(ground, COMPOUND_SHAPE_PROXYTYPE, &groundFirst);
    }
}

}  // namespace engine
