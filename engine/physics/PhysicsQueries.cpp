// Query callbacks: only bodies of this layer, on the asked layers, and triggers only when asked for.
#include "engine/physics/PhysicsQueries.h"

#include <algorithm>

#include "engine/physics/BulletConvert.h"
#include "engine/physics/PhysicsBody.h"

namespace engine {

namespace {

// Touching within a millimetre counts, so a crate resting on a floor is found by a box laid on the floor.
constexpr float overlapSlop = 0.001f;

bool Accepts(const btBroadphaseProxy* proxy, std::uint32_t mask, bool includeTriggers) {
    const PhysicsBody* body = PhysicsBody::FromObject(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    return body && (body->Layer() & mask) != 0 && (includeTriggers || !body->IsTrigger());
}

class RayCallback : public btCollisionWorld::ClosestRayResultCallback {
public:
    RayCallback(const btVector3& from, const btVector3& to, std::uint32_t layers, bool triggers, bool staticOnly)
        : ClosestRayResultCallback(from, to), mask(layers), includeTriggers(triggers), staticOnly(staticOnly) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (!Accepts(proxy, mask, includeTriggers)) return false;
        return !staticOnly || PhysicsBody::FromObject(static_cast<const btCollisionObject*>(proxy->m_clientObject))->IsStatic();
    }

private:
    std::uint32_t mask;
    bool includeTriggers;
    bool staticOnly;
};

class OverlapCallback : public btCollisionWorld::ContactResultCallback {
public:
    OverlapCallback(const btCollisionObject& probeObject, std::uint32_t layers, bool triggers)
        : probe(probeObject), mask(layers), includeTriggers(triggers) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override { return Accepts(proxy, mask, includeTriggers); }
    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* first, int, int,
                             const btCollisionObjectWrapper* second, int, int) override {
        if (point.getDistance() > overlapSlop) {
            return 0;
        }
        const btCollisionObject* other =
            first->getCollisionObject() == &probe ? second->getCollisionObject() : first->getCollisionObject();
        if (const PhysicsBody* body = PhysicsBody::FromObject(other)) {
            found.push_back(body->Id());
        }
        return 0;
    }

    std::vector<BodyId> found;

private:
    const btCollisionObject& probe;
    std::uint32_t mask;
    bool includeTriggers;
};

}  // namespace

std::optional<BodyHit> PhysicsQueries::Raycast(const btCollisionWorld& world, const glm::vec3& from,
                                                  const glm::vec3& to, std::uint32_t mask, bool includeTriggers,
                                                  bool staticOnly) {
    const btVector3 start = ToBullet(from);
    const btVector3 end = ToBullet(to);
    if (start == end) {
        return std::nullopt;
    }
    RayCallback callback(start, end, mask, includeTriggers, staticOnly);
    world.rayTest(start, end, callback);
    const PhysicsBody* body = PhysicsBody::FromObject(callback.m_collisionObject);
    if (!callback.hasHit() || !body) {
        return std::nullopt;
    }
    BodyHit hit;
    hit.body = body->Id();
    hit.userId = body->UserId();
    hit.point = ToGlm(callback.m_hitPointWorld);
    hit.normal = ToGlm(callback.m_hitNormalWorld.length2() > 0 ? callback.m_hitNormalWorld.normalized()
                                                               : callback.m_hitNormalWorld);
    hit.fraction = callback.m_closestHitFraction;
    return hit;
}

std::vector<BodyId> PhysicsQueries::Overlap(btCollisionWorld& world, btCollisionShape& volume,
                                            const btTransform& where, std::uint32_t mask, bool includeTriggers) {
    btCollisionObject probe;
    probe.setCollisionShape(&volume);
    probe.setWorldTransform(where);
    OverlapCallback callback(probe, mask, includeTriggers);
    world.contactTest(&probe, callback);
    std::sort(callback.found.begin(), callback.found.end());
    callback.found.erase(std::unique(callback.found.begin(), callback.found.end()), callback.found.end());
    return std::move(callback.found);
}

}  // namespace engine
