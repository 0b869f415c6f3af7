// Query callbacks: only bodies of this layer, on the asked layers, and triggers only when asked for.
#include "engine/physics/PhysicsQueries.h"

#include <algorithm>
#include <array>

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

const TriangleGrid* GridOf(const btCollisionObject* object) {
    const PhysicsBody* body = PhysicsBody::FromObject(object);
    return body ? body->Shape().Grid() : nullptr;
}

/// Bullet's pass over the world for RayTest: it hands everything but the gridded meshes to the
/// caller's callback, and notes the gridded meshes the ray reaches that the callback would test.
class SkipGridded : public btCollisionWorld::RayResultCallback {
public:
    explicit SkipGridded(btCollisionWorld::ClosestRayResultCallback& inner) : inner_(inner) {
        m_collisionFilterGroup = inner.m_collisionFilterGroup;
        m_collisionFilterMask = inner.m_collisionFilterMask;
        m_flags = inner.m_flags;
        m_closestHitFraction = inner.m_closestHitFraction;
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (!inner_.needsCollision(proxy)) return false;
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (!GridOf(object)) return true;
        const auto end = meshes.begin() + meshCount;
        if (std::find(meshes.begin(), end, object) != end) return false;
        // Beyond a handful of large meshes on one ray, Bullet tests the rest itself.
        if (meshCount == static_cast<int>(meshes.size())) return true;
        meshes[static_cast<std::size_t>(meshCount++)] = object;
        return false;
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& rayResult, bool normalInWorldSpace) override {
        const btScalar fraction = inner_.addSingleResult(rayResult, normalInWorldSpace);
        m_closestHitFraction = inner_.m_closestHitFraction;
        m_collisionObject = inner_.m_collisionObject;
        return fraction;
    }

    mutable std::array<const btCollisionObject*, 4> meshes{};
    mutable int meshCount = 0;

private:
    btCollisionWorld::ClosestRayResultCallback& inner_;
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
    RayTest(world, start, end, callback);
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

void PhysicsQueries::RayTest(const btCollisionWorld& world, const btVector3& from, const btVector3& to,
                             btCollisionWorld::ClosestRayResultCallback& result) {
    SkipGridded others(result);
    world.rayTest(from, to, others);
    for (int i = 0; i < others.meshCount; ++i) {
        const btCollisionObject* mesh = others.meshes[static_cast<std::size_t>(i)];
        if (result.m_closestHitFraction == btScalar(0)) return;
        // As Bullet's ray test against one mesh: the ray in the mesh's frame, the normal back out.
        const btTransform& pose = mesh->getWorldTransform();
        const btTransform worldToMesh = pose.inverse();
        btScalar fraction = result.m_closestHitFraction;
        btVector3 normal;
        int triangle = -1;
        switch (GridOf(mesh)->Cast(worldToMesh * from, worldToMesh * to, result.m_flags, fraction, normal, triangle)) {
        case TriangleGrid::Ray::Missed:
            break;
        case TriangleGrid::Ray::TooLong:
            btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), from),
                                            btTransform(btQuaternion::getIdentity(), to), const_cast<btCollisionObject*>(mesh),
                                            mesh->getCollisionShape(), pose, result);
            break;
        case TriangleGrid::Ray::Hit: {
            btCollisionWorld::LocalShapeInfo where;
            where.m_shapePart = 0;
            where.m_triangleIndex = triangle;
            btCollisionWorld::LocalRayResult hit(mesh, &where, pose.getBasis() * normal, fraction);
            result.addSingleResult(hit, true);
            break;
        }
        }
    }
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
