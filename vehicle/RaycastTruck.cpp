// RaycastTruck: the road ray, the guarded Bullet vehicle, and the wrapper's plain interface.
#include "vehicle/RaycastTruck.h"

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>

#include <algorithm>

#include "engine/physics/PhysicsNative.h"
#include "engine/physics/PhysicsQueries.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"

namespace vehicle {

namespace {

btVector3 ToBt(const engine::Vec3& v) { return {v.x, v.y, v.z}; }
engine::Vec3 ToVec(const btVector3& v) { return {v.x(), v.y(), v.z()}; }

/// Closest solid surface under a wheel: never the truck itself, never a trigger volume (a checkpoint
/// or a finish line must not lift the truck), and only what the truck's own layers collide with.
class RoadRay : public btCollisionWorld::ClosestRayResultCallback {
public:
    RoadRay(const btVector3& from, const btVector3& to, const btCollisionObject& self)
        : ClosestRayResultCallback(from, to), self_(self) {
        // A body without a broadphase handle has no layers to copy, and the ray then keeps
        // Bullet's default group and mask.
        if (const btBroadphaseProxy* proxy = self.getBroadphaseHandle()) {
            m_collisionFilterGroup = proxy->m_collisionFilterGroup;
            m_collisionFilterMask = proxy->m_collisionFilterMask;
        }
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (object == &self_) return false;
        // Turned away before the shape is tested, so a trigger lying above the road cannot become
        // the closest hit and hide the surface beneath it.
        if (object->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) return false;
        return ClosestRayResultCallback::needsCollision(proxy);
    }

private:
    const btCollisionObject& self_;
};

/// The wheels' rays of one step, cast as one batch: nothing moves between them.
class RoadRaycaster : public btVehicleRaycaster {
public:
    RoadRaycaster(btCollisionWorld& world, const btRigidBody& chassis) : world_(world), chassis_(chassis) {}
    /// m: the farthest one wheel's hard point lies from another's.
    void SetSpread(float metres) { batch_.SetReach(metres); }
    /// Before and after each step's rays: bodies move in between.
    void NewStep() { batch_.Clear(); }
    // A null return tells Bullet's vehicle that this wheel has no ground under it; the result is
    // then left unfilled.
    void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
        RoadRay ray(from, to, chassis_);
        batch_.RayTest(world_, from, to, ray);
        if (!ray.hasHit()) return nullptr;
        result.m_hitPointInWorld = ray.m_hitPointWorld;
        btVector3 normal = ray.m_hitNormalWorld;
        // A near-zero normal cannot be normalized without dividing by almost nothing, so straight
        // up takes its place.
        result.m_hitNormalInWorld = normal.fuzzyZero() ? btVector3(0, 1, 0) : normal.normalized();
        // Bullet's ray is the rest length plus the wheel radius long. With 0.5 m for each, a
        // fraction of 0.8 is a hit 0.8 m down, which leaves a spring length of 0.3 m.
        result.m_distFraction = ray.m_closestHitFraction;
        return const_cast<btCollisionObject*>(ray.m_collisionObject);
    }

private:
    btCollisionWorld& world_;
    const btRigidBody& chassis_;
    engine::RayBatch batch_;
};

}  // namespace

struct RaycastTruck::Native {
    /// Steps only while its body is still the one it was built on.
    class GuardedVehicle : public btRaycastVehicle {
    public:
        GuardedVehicle(const btVehicleTuning& tuning, btRigidBody* chassis, btVehicleRaycaster* raycaster,
                       const RaycastTruck::Native& owner)
            : btRaycastVehicle(tuning, chassis, raycaster), owner_(owner) {}
        void updateAction(btCollisionWorld* world, btScalar step) override {
            if (!owner_.Valid()) return;
            owner_.raycaster->NewStep();
            btRaycastVehicle::updateAction(world, step);
            owner_.raycaster->NewStep();
        }

    private:
        // A reference back to the Native that owns this vehicle. Native sits behind a unique_ptr,
        // so its address holds for the vehicle's whole life.
        const RaycastTruck::Native& owner_;
    };

    engine::PhysicsSystem* system = nullptr;
    engine::BodyId id;
    btRigidBody* chassis = nullptr;
    // Declared before the vehicle, which keeps a plain pointer to it: members are destroyed in
    // reverse order, so the vehicle goes first.
    std::unique_ptr<RoadRaycaster> raycaster;
    std::unique_ptr<GuardedVehicle> vehicle;
    bool stepping = false;

    // The order matters: the system is compared with the current one before its world is used,
    // since it may be gone. The chassis pointer is only compared with what the id now yields, not
    // read, so the test also works once the body has been deleted.
    bool Valid() const {
        return system && engine::PhysicsSystem::Current() == system &&
               engine::PhysicsNative::Body(system->World(), id) == chassis;
    }
    // Asks less than Valid: the body may have gone while the world remains, and the action must
    // still be removable from that world.
    btDiscreteDynamicsWorld* World() const {
        return system && engine::PhysicsSystem::Current() == system ? &engine::PhysicsNative::World(system->World())
                                                                      : nullptr;
    }
};

RaycastTruck::RaycastTruck() : native_(std::make_unique<Native>()) {}

// The world holds a plain pointer to the vehicle, so the action has to leave it before the vehicle
// is destroyed.
RaycastTruck::~RaycastTruck() { SetStepping(false); }

std::unique_ptr<RaycastTruck> RaycastTruck::Create(const engine::Rigidbody& body, const TruckSettings& settings,
                                                   const std::vector<WheelPlacement>& wheels) {
    engine::PhysicsSystem* system = engine::PhysicsSystem::Current();
    if (!system || !body.bodyId().IsValid()) return nullptr;
    btRigidBody* chassis = engine::PhysicsNative::Body(system->World(), body.bodyId());
    if (!chassis) return nullptr;

    std::unique_ptr<RaycastTruck> truck(new RaycastTruck());
    Native& n = *truck->native_;
    n.system = system;
    n.id = body.bodyId();
    n.chassis = chassis;
    btDiscreteDynamicsWorld& world = engine::PhysicsNative::World(system->World());
    n.raycaster = std::make_unique<RoadRaycaster>(world, *chassis);

    const SuspensionSettings& s = settings.suspension;
    btRaycastVehicle::btVehicleTuning tuning;
    tuning.m_suspensionStiffness = s.stiffness;
    tuning.m_suspensionCompression = s.compressionDamping;
    tuning.m_suspensionDamping = s.reboundDamping;
    // Bullet takes the travel in centimetres: 0.3 m becomes 30. Overtravel converts it back.
    tuning.m_maxSuspensionTravelCm = s.travel * 100;
    tuning.m_frictionSlip = settings.tyres.grip;
    // Bullet caps each spring's force in newtons; the springs themselves scale with the mass.
    tuning.m_maxSuspensionForce = body.mass() * 9.81f * 6.0f;
    n.vehicle = std::make_unique<Native::GuardedVehicle>(tuning, chassis, n.raycaster.get(), n);
    // Axis numbers for right, up and forward: x, y, z.
    n.vehicle->setCoordinateSystem(0, 1, 2);

    // Hard points are given in the object's frame; Bullet wants them in the body's, which sits at the
    // centre of mass.
    const engine::PhysicsWorld& physics = system->World();
    const glm::quat rotation = physics.GetRotation(n.id);
    const btTransform objectPose(btQuaternion(rotation.x, rotation.y, rotation.z, rotation.w),
                                 ToBt(physics.GetPosition(n.id)));
    // Takes a point from the object's frame to the world and from there into the body's frame. The
    // directions below use only its basis, since an offset must not shift a direction.
    const btTransform toChassis = chassis->getWorldTransform().inverse() * objectPose;
    const btVector3 down = toChassis.getBasis() * btVector3(0, -1, 0);
    // The axle points left (-x), so that up crossed with it gives +z, the forward direction
    // WheelPose relies on.
    const btVector3 axle = toChassis.getBasis() * btVector3(-1, 0, 0);
    for (const WheelPlacement& w : wheels) {
        // Wheels are added in list order, so a wheel's place in `wheels` is the index the other
        // methods take.
        btWheelInfo& info = n.vehicle->addWheel(toChassis * ToBt(w.hardPoint), down, axle, s.restLength,
                                                settings.tyres.radius, tuning, w.steered);
        info.m_rollInfluence = s.rollInfluence;
    }
    // The largest distance between two hard points. The wheels are fixed to one rigid body, so
    // measuring once in the object's frame holds for every pose; a single wheel gives 0.
    float spread = 0;
    for (const WheelPlacement& a : wheels)
        for (const WheelPlacement& b : wheels) spread = std::max(spread, glm::length(a.hardPoint - b.hardPoint));
    n.raycaster->SetSpread(spread);
    truck->SetStepping(true);
    return truck;
}

bool RaycastTruck::Valid() const { return native_->Valid(); }

void RaycastTruck::SetStepping(bool stepping) {
    Native& n = *native_;
    // Repeating the current state does nothing, so the vehicle is not added to the world twice.
    if (stepping == n.stepping || !n.vehicle) return;
    btDiscreteDynamicsWorld* world = n.World();
    // A refused start leaves the flag false, so a later call can try again. A stop is not refused:
    // with the world gone, only the flag changes.
    if (stepping && (!world || !n.Valid())) return;
    if (world) {
        if (stepping) world->addAction(n.vehicle.get());
        else world->removeAction(n.vehicle.get());
    }
    n.stepping = stepping;
}

int RaycastTruck::WheelCount() const { return native_->vehicle ? native_->vehicle->getNumWheels() : 0; }

void RaycastTruck::SetSteering(int wheel, float degrees) {
    native_->vehicle->setSteeringValue(degrees * engine::Math::Deg2Rad, wheel);
}

void RaycastTruck::SetEngineForce(int wheel, float newtons) { native_->vehicle->applyEngineForce(newtons, wheel); }

void RaycastTruck::SetBrakeForce(int wheel, float newtons, float stepSeconds) {
    // Bullet reads the brake as the largest impulse the rolling friction may give in one step.
    native_->vehicle->setBrake(newtons * stepSeconds, wheel);
}

bool RaycastTruck::InContact(int wheel) const {
    return native_->vehicle->getWheelInfo(wheel).m_raycastInfo.m_isInContact;
}

float RaycastTruck::Compression(int wheel) const {
    const btWheelInfo& info = native_->vehicle->getWheelInfo(wheel);
    if (!info.m_raycastInfo.m_isInContact) return 0;
    // A rest length of 0.5 m and a present length of 0.35 m give 0.15 m.
    return info.getSuspensionRestLength() - info.m_raycastInfo.m_suspensionLength;
}

float RaycastTruck::Overtravel(int wheel) const {
    const btWheelInfo& info = native_->vehicle->getWheelInfo(wheel);
    if (!info.m_raycastInfo.m_isInContact) return 0;
    // The spring length the road really leaves, before Bullet limits it to the travel.
    const btScalar reach = (info.m_raycastInfo.m_contactPointWS - info.m_raycastInfo.m_hardPointWS).length() - info.m_wheelsRadius;
    // With a rest length of 0.5 m and 20 cm of travel the spring stops at 0.3 m. A contact 0.75 m
    // from the hard point with a 0.5 m radius leaves 0.25 m, so the overtravel is 0.05 m.
    const btScalar shortest = info.getSuspensionRestLength() - info.m_maxSuspensionTravelCm * btScalar(0.01);
    return std::max(btScalar(0), shortest - reach);
}

engine::Vec3 RaycastTruck::HardPoint(int wheel) const {
    return ToVec(native_->vehicle->getWheelInfo(wheel).m_raycastInfo.m_hardPointWS);
}

void RaycastTruck::WheelPose(int wheel, engine::Vec3& position, engine::Quat& rotation) const {
    Native& n = *native_;
    // The caller's position and rotation stay untouched here, so they need usable values
    // beforehand.
    if (!n.Valid()) return;
    // Worked out here rather than by Bullet's updateWheelTransform, which also clears the wheel's
    // contact until the next step's ray.
    const btWheelInfo& info = n.vehicle->getWheelInfo(wheel);
    const btTransform& chassis = n.chassis->getCenterOfMassTransform();
    const btVector3 down = chassis.getBasis() * info.m_wheelDirectionCS;
    const btVector3 axle = chassis.getBasis() * info.m_wheelAxleCS;
    const btVector3 up = -down;
    const btVector3 forward = up.cross(axle).normalized();
    btMatrix3x3 frame;
    // setValue takes rows, so the columns are right, up and forward: the wheel's frame before it
    // steers or spins.
    frame.setValue(-axle.x(), up.x(), forward.x(), -axle.y(), up.y(), forward.y(), -axle.z(), up.z(), forward.z());
    // The product below applies from right to left: spin about the unsteered axle first, then
    // steering about up. The other way round, a steered wheel would wobble about the wrong axle.
    const btMatrix3x3 steer(btQuaternion(up, info.m_steering));
    // The axle points left, so the minus makes a growing rotation roll the top of the wheel
    // forwards.
    const btMatrix3x3 spin(btQuaternion(axle, -info.m_rotation));
    const btVector3 hard = chassis * info.m_chassisConnectionPointCS;
    const btScalar length = info.m_raycastInfo.m_suspensionLength;
    // The suspension length runs from the hard point to the wheel's centre, so the radius plays no
    // part.
    position = ToVec(hard + down * length);
    btQuaternion q;
    (steer * spin * frame).getRotation(q);
    // Bullet's quaternion is built as x, y, z, w, while this one takes w first.
    rotation = engine::Quat(q.w(), q.x(), q.y(), q.z());
}

}  // namespace vehicle
