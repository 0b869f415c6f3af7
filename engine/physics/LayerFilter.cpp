// Decides which pairs of bodies Bullet tests against each other at all.
#include "engine/physics/LayerFilter.h"

namespace engine {

namespace {
bool IsFixed(const btCollisionObject& object) { return object.isStaticOrKinematicObject(); }
bool IsStaticOnly(const btCollisionObject& object) { return object.isStaticObject() && !object.isKinematicObject(); }
}  // namespace

bool LayerFilter::needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const {
    // Bodies are filed with group = layer and mask = mask, so this is "each one's mask has the other's layer".
    if ((proxy0->m_collisionFilterGroup & proxy1->m_collisionFilterMask) == 0 ||
        (proxy1->m_collisionFilterGroup & proxy0->m_collisionFilterMask) == 0) {
        return false;
    }
    const auto* a = static_cast<const btCollisionObject*>(proxy0->m_clientObject);
    const auto* b = static_cast<const btCollisionObject*>(proxy1->m_clientObject);
    if (!a || !b || !IsFixed(*a) || !IsFixed(*b)) {
        return true;
    }
    // Two bodies that cannot be pushed have nothing to solve; only a moving trigger wants to hear of them.
    if (IsStaticOnly(*a) && IsStaticOnly(*b)) {
        return false;
    }
    return !a->hasContactResponse() || !b->hasContactResponse();
}

}  // namespace engine
