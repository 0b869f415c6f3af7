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

/// Beyond this many large meshes on one ray, Bullet tests the rest itself.
constexpr std::size_t maxGriddedMeshes = 4;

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

    mutable std::array<const btCollisionObject*, maxGriddedMeshes> meshes{};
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

/// A gridded mesh's nearest crossing of a ray closer than `bound`, looked for through its grid.
struct RayBatch::MeshCrossing {
    MeshCrossing() = default;
    MeshCrossing(const btCollisionObject* crossed, const btVector3& from, const btVector3& to, unsigned int flags,
                 btScalar bound)
        : mesh(crossed), fraction(bound) {
        // As Bullet's ray test against one mesh: the ray in the mesh's frame.
        const btTransform worldToMesh = mesh->getWorldTransform().inverse();
        ray = GridOf(mesh)->Cast(worldToMesh * from, worldToMesh * to, flags, fraction, normal, triangle);
    }
    /// Hands the crossing to the result as Bullet's own test of the mesh would, when it is nearer
    /// than what the result holds: with a bound of the result's own fraction, or one found earlier.
    void Apply(const btVector3& from, const btVector3& to, btCollisionWorld::ClosestRayResultCallback& result) const {
        const btTransform& pose = mesh->getWorldTransform();
        if (ray == TriangleGrid::Ray::TooLong) {
            btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), from),
                                            btTransform(btQuaternion::getIdentity(), to), const_cast<btCollisionObject*>(mesh),
                                            mesh->getCollisionShape(), pose, result);
        } else if (ray == TriangleGrid::Ray::Hit && fraction < result.m_closestHitFraction) {
            btCollisionWorld::LocalShapeInfo where;
            where.m_shapePart = 0;
            where.m_triangleIndex = triangle;
            // The normal back out of the mesh's frame.
            btCollisionWorld::LocalRayResult hit(mesh, &where, pose.getBasis() * normal, fraction);
            result.addSingleResult(hit, true);
        }
    }

    const btCollisionObject* mesh = nullptr;
    TriangleGrid::Ray ray = TriangleGrid::Ray::Missed;
    btScalar fraction = 1;
    btVector3 normal{0, 0, 0};
    int triangle = -1;
};

namespace {

/// The gridded meshes a pass over the broadphase set aside, each looked at through its grid.
void GridPass(const SkipGridded& others, const btVector3& from, const btVector3& to,
              btCollisionWorld::ClosestRayResultCallback& result) {
    for (int i = 0; i < others.meshCount; ++i) {
        if (result.m_closestHitFraction == btScalar(0)) return;
        RayBatch::MeshCrossing(others.meshes[static_cast<std::size_t>(i)], from, to, result.m_flags, result.m_closestHitFraction)
            .Apply(from, to, result);
    }
}

/// Every cell of a heightfield under the segment from `from` to the point `fraction` along the ray
/// lies wholly below it, so Bullet's test of that heightfield cannot find a hit as near as that.
bool GroundBelow(const btCollisionObject& object, const btVector3& from, const btVector3& to, btScalar fraction) {
    const PhysicsBody* body = PhysicsBody::FromObject(&object);
    const HeightTops* tops = body ? body->Shape().Tops() : nullptr;
    if (!tops) return false;
    // Into the body's frame, where the heightfield's samples are laid out.
    const btTransform toBody = body->Shape().Frame() * object.getWorldTransform().inverse();
    const btVector3 start = toBody * from;
    const btVector3 end = toBody * from.lerp(to, fraction);
    btVector3 low = start, high = start;
    low.setMin(end);
    high.setMax(end);
    return tops->AllBelow(low, high);
}

/// A ray set up as btCollisionWorld::rayTest sets it up for its walk of the broadphase.
struct WalkedRay {
    WalkedRay(const btVector3& rayFrom, const btVector3& rayTo) : from(rayFrom) {
        fromPose.setIdentity();
        fromPose.setOrigin(rayFrom);
        toPose.setIdentity();
        toPose.setOrigin(rayTo);
        btVector3 direction = rayTo - rayFrom;
        direction.normalize();
        for (int axis = 0; axis < 3; ++axis) {
            inverse[axis] = direction[axis] == btScalar(0.0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1.0) / direction[axis];
            signs[axis] = inverse[axis] < 0.0;
        }
        lambdaMax = direction.dot(rayTo - rayFrom);
    }
    /// Bullet's test of a broadphase entry's box against the ray.
    bool Crosses(const btDbvtVolume& volume) const {
        const btVector3 none(0, 0, 0);  // the ray's own box: a ray has none
        const btVector3 bounds[2] = {volume.Mins() - none, volume.Maxs() - none};
        btScalar tmin = 1.f;
        return btRayAabb2(from, inverse, signs, bounds, tmin, 0.f, lambdaMax);
    }

    btVector3 from;
    btTransform fromPose, toPose;
    btVector3 inverse;
    unsigned int signs[3];
    btScalar lambdaMax;
};

struct Gather : btDbvt::ICollide {
    explicit Gather(std::vector<const btDbvtNode*>& found) : leaves(found) {}
    void Process(const btDbvtNode* leaf) override { leaves.push_back(leaf); }
    std::vector<const btDbvtNode*>& leaves;
};

/// m the box searched reaches past a ray it serves, for rounding.
constexpr btScalar batchSlack = 0.05f;

}  // namespace

void PhysicsQueries::RayTest(const btCollisionWorld& world, const btVector3& from, const btVector3& to,
                             btCollisionWorld::ClosestRayResultCallback& result) {
    SkipGridded others(result);
    world.rayTest(from, to, others);
    GridPass(others, from, to, result);
}

RayBatch::RayBatch(float reach) : reach_(reach) {}

RayBatch::~RayBatch() = default;

bool RayBatch::Holds(const btVector3& from, const btVector3& to) const {
    if (!found_) return false;
    btVector3 low = from, high = from;
    low.setMin(to);
    high.setMax(to);
    const btVector3 slack(batchSlack, batchSlack, batchSlack);
    return low.x() >= low_.x() + slack.x() && low.y() >= low_.y() + slack.y() && low.z() >= low_.z() + slack.z() &&
           high.x() <= high_.x() - slack.x() && high.y() <= high_.y() - slack.y() && high.z() <= high_.z() - slack.z();
}

void RayBatch::RayTest(const btCollisionWorld& world, const btVector3& from, const btVector3& to,
                       btCollisionWorld::ClosestRayResultCallback& result) {
    if (world_ != &world) {
        world_ = &world;
        broadphase_ = dynamic_cast<const btDbvtBroadphase*>(world.getBroadphase());
        found_ = false;
    }
    const btDbvtBroadphase* broadphase = broadphase_;
    if (!broadphase) {
        PhysicsQueries::RayTest(world, from, to, result);
        return;
    }
    if (!Holds(from, to)) {
        // Every entry a ray can cross overlaps the ray's box, and so the box searched.
        low_ = from;
        high_ = from;
        low_.setMin(to);
        high_.setMax(to);
        const btScalar grow = reach_ + 2 * batchSlack;
        low_ -= btVector3(grow, grow, grow);
        high_ += btVector3(grow, grow, grow);
        leaves_.clear();
        Gather gather(leaves_);
        const btDbvtVolume box = btDbvtVolume::FromMM(low_, high_);
        // Bullet's ray walk takes the moving bodies' tree first, then the fixed one; both walks
        // meet the leaves in the same order.
        broadphase->m_sets[0].collideTV(broadphase->m_sets[0].m_root, box, gather);
        broadphase->m_sets[1].collideTV(broadphase->m_sets[1].m_root, box, gather);
        found_ = true;
        ++searches_;
    }
    // The entries whose box the ray crosses, in the order of Bullet's walk. The large meshes among
    // them (as many as Bullet's own pass would set aside) are crossed first: a heightfield wholly
    // below the nearest of those crossings cannot win, and its test is left out.
    const WalkedRay ray(from, to);
    crossed_.clear();
    crossings_.clear();
    btScalar nearestMesh = 1;
    for (const btDbvtNode* leaf : leaves_) {
        if (!ray.Crosses(leaf->volume)) continue;
        auto* object = static_cast<btCollisionObject*>(static_cast<btBroadphaseProxy*>(leaf->data)->m_clientObject);
        crossed_.push_back(object);
        if (crossings_.size() < maxGriddedMeshes && GridOf(object) && result.needsCollision(object->getBroadphaseHandle())) {
            crossings_.emplace_back(object, from, to, result.m_flags, btScalar(1));
            if (crossings_.back().ray == TriangleGrid::Ray::Hit) nearestMesh = std::min(nearestMesh, crossings_.back().fraction);
        }
    }
    // As Bullet's walk: each entry in turn, until a hit at the very start.
    for (btCollisionObject* object : crossed_) {
        if (result.m_closestHitFraction == btScalar(0.f)) return;
        if (!result.needsCollision(object->getBroadphaseHandle())) continue;
        const bool crossedFirst = std::any_of(crossings_.begin(), crossings_.end(),
                                              [object](const MeshCrossing& c) { return c.mesh == object; });
        if (crossedFirst) continue;
        if (nearestMesh < 1 && GroundBelow(*object, from, to, nearestMesh)) {
            ++groundsPassedOver_;
            continue;
        }
        btCollisionWorld::rayTestSingle(ray.fromPose, ray.toPose, object, object->getCollisionShape(),
                                        object->getWorldTransform(), result);
    }
    for (const MeshCrossing& crossing : crossings_) {
        if (result.m_closestHitFraction == btScalar(0)) return;
        crossing.Apply(from, to, result);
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
