// PhysicsWorld: plain-data front of the Bullet world.
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <utility>

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>

#include "engine/core/Log.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/CompoundOnGround.h"
#include "engine/physics/PhysicsQueries.h"
#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/physics/SolverRows.h"

namespace engine {

namespace {

/// Bullet fills its pools of contact manifolds and pair algorithms when the world is made, 4,096
/// of each by default: several megabytes touched at start-up. A level holds a few hundred pairs at
/// most, and a full pool hands out heap memory instead, so smaller pools change nothing else.
std::unique_ptr<btDefaultCollisionConfiguration> MakeConfiguration() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 512;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 512;
    return std::make_unique<btDefaultCollisionConfiguration>(info);
}

}  // namespace

PhysicsWorld::Impl::Impl(const PhysicsSettings& settings)
    : configuration(MakeConfiguration()),
      dispatcher(std::make_unique<btCollisionDispatcher>(configuration.get())),
      broadphase(std::make_unique<btDbvtBroadphase>()),
      solver(std::make_unique<LaneSolver>()),
      dynamics(std::make_unique<SteppedWorld>(dispatcher.get(), broadphase.get(), solver.get(),
                                                         configuration.get())),
      clock(settings.fixedStep, settings.maxSubSteps) {
    broadphase->getOverlappingPairCache()->setOverlapFilterCallback(&filter);
    CompoundOnGround::Register(*dispatcher);
    gCompoundChildShapePairCallback = &PhysicsShape::PartsMeet;
    dynamics->setGravity(ToBullet(settings.gravity));
}

PhysicsWorld::Impl::~Impl() {
    for (auto& [id, body] : bodies) {
        dynamics->removeRigidBody(&body->Rigid());
    }
    bodies.clear();
}

PhysicsBody* PhysicsWorld::Impl::Find(BodyId id) const {
    const auto it = bodies.find(id.value);
    return it == bodies.end() || it->second->destroyPending ? nullptr : it->second.get();
}

PhysicsBody* PhysicsWorld::Impl::Require(BodyId id, const char* what) const {
    PhysicsBody* body = Find(id);
    if (!body) {
        Log::Warning(Str("physics: ", what, " on unknown body ", id.value));
    }
    return body;
}

void PhysicsWorld::Impl::AddToWorld(PhysicsBody& body) {
    dynamics->addRigidBody(&body.Rigid(), static_cast<int>(body.Layer()), static_cast<int>(body.Mask()));
    // Bullet files a new body by its bare bounds; the contact margin is added here.
    dynamics->Place(body);
}

void PhysicsWorld::Impl::DestroyNow(BodyId id) {
    const auto it = bodies.find(id.value);
    if (it == bodies.end()) {
        return;
    }
    tracker.Forget(id);
    std::erase_if(queue, [id](const ContactEvent& e) { return e.a == id || e.b == id; });
    dynamics->removeRigidBody(&it->second->Rigid());
    bodies.erase(it);
}

void PhysicsWorld::Impl::DestroyPending() {
    if (!std::exchange(destroysWaiting, false)) return;
    std::vector<BodyId> doomed;
    for (const auto& [id, body] : bodies) {
        if (body->destroyPending) {
            doomed.push_back(body->Id());
        }
    }
    for (BodyId id : doomed) {
        DestroyNow(id);
    }
}

void PhysicsWorld::Impl::Deliver(const std::vector<ContactEvent>& fresh) {
    if (!listener) {
        queue.insert(queue.end(), fresh.begin(), fresh.end());
        return;
    }
    delivering = true;
    for (const ContactEvent& event : fresh) {
        // A body the listener destroyed a moment ago must not show up in the events after it.
        if (Find(event.a) && Find(event.b)) {
            listener(event);
        }
    }
    delivering = false;
}

PhysicsWorld::PhysicsWorld(const PhysicsSettings& settings) : impl(std::make_unique<Impl>(settings)) {}

PhysicsWorld::~PhysicsWorld() = default;

int PhysicsWorld::Step(double dt) {
    if (impl->MustDefer()) {
        Log::Error("physics: Step called while a step runs; ignored");
        return 0;
    }
    const int steps = impl->clock.Advance(dt);
    for (int i = 0; i < steps; ++i) {
        StepFixed();
    }
    return steps;
}

void PhysicsWorld::StepFixed() {
    if (impl->MustDefer()) {
        Log::Error("physics: StepFixed called while a step runs; ignored");
        return;
    }
    const auto dt = static_cast<float>(impl->clock.FixedStep());
    if (impl->anyDriven) {
        for (auto& [id, body] : impl->bodies) {
            body->Drive(dt);
        }
    }
    impl->stepping = true;
    // No sub-steps inside Bullet: the clock above owns the fixed-step loop.
    impl->dynamics->stepSimulation(dt, 0, dt);
    impl->stepping = false;
    std::vector<ContactEvent> fresh;
    impl->tracker.Collect(*impl->dispatcher, fresh);
    // A body destroyed during Bullet's step is still in this step's manifolds.
    std::erase_if(fresh, [&](const ContactEvent& e) { return !impl->Find(e.a) || !impl->Find(e.b); });
    impl->Deliver(fresh);
    impl->DestroyPending();
}

double PhysicsWorld::Interpolation() const { return impl->clock.Interpolation(); }
double PhysicsWorld::FixedStep() const { return impl->clock.FixedStep(); }
void PhysicsWorld::SetFixedStep(double seconds) { impl->clock.SetFixedStep(seconds); }
int PhysicsWorld::MaxSubSteps() const { return impl->clock.MaxSubSteps(); }
void PhysicsWorld::SetMaxSubSteps(int steps) { impl->clock.SetMaxSubSteps(steps); }
glm::vec3 PhysicsWorld::GetGravity() const { return ToGlm(impl->dynamics->getGravity()); }

void PhysicsWorld::SetGravity(glm::vec3 gravity) {
    impl->dynamics->setGravity(ToBullet(gravity));
    for (auto& [id, body] : impl->bodies) {
        body->Rigid().activate(true);
    }
}

BodyId PhysicsWorld::CreateBody(const BodyDesc& desc) {
    auto shape = std::make_unique<PhysicsShape>(desc.shape);
    if (!shape->IsValid()) {
        Log::Error(Str("physics: cannot create body: ", shape->Error()));
        return {};
    }
    if (shape->IsConcave() && desc.mass > 0.0f && !desc.kinematic) {
        Log::Warning("physics: a triangle mesh or heightfield body cannot fall; it is made static");
    }
    if (shape->IsConcave() && desc.centreOfMass != glm::vec3(0.0f)) {
        Log::Warning("physics: a triangle mesh or heightfield body ignores its centre of mass");
    }
    const BodyId id{impl->nextId++};
    auto body = std::make_unique<PhysicsBody>(id, desc, std::move(shape));
    impl->AddToWorld(*body);
    impl->bodies.emplace(id.value, std::move(body));
    return id;
}

void PhysicsWorld::DestroyBody(BodyId id) {
    PhysicsBody* body = impl->Find(id);
    if (!body) {
        return;
    }
    if (impl->MustDefer()) {
        body->destroyPending = true;
        impl->destroysWaiting = true;
        return;
    }
    impl->DestroyNow(id);
}

bool PhysicsWorld::Exists(BodyId id) const { return impl->Find(id) != nullptr; }

std::size_t PhysicsWorld::BodyCount() const {
    return static_cast<std::size_t>(std::count_if(impl->bodies.begin(), impl->bodies.end(),
                                                  [](const auto& entry) { return !entry.second->destroyPending; }));
}

std::uint64_t PhysicsWorld::GetUserId(BodyId id) const {
    const PhysicsBody* body = impl->Require(id, "GetUserId");
    return body ? body->UserId() : 0;
}

glm::vec3 PhysicsWorld::GetPosition(BodyId id) const {
    const PhysicsBody* body = impl->Require(id, "GetPosition");
    return body ? body->Position() : glm::vec3(0.0f);
}

glm::quat PhysicsWorld::GetRotation(BodyId id) const {
    const PhysicsBody* body = impl->Require(id, "GetRotation");
    return body ? body->Rotation() : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
}

void PhysicsWorld::SetPosition(BodyId id, glm::vec3 position) {
    if (PhysicsBody* body = impl->Require(id, "SetPosition")) {
        body->SetPose(position, body->Rotation(), false);
        impl->dynamics->Place(*body);
    }
}

void PhysicsWorld::SetRotation(BodyId id, glm::quat rotation) {
    if (PhysicsBody* body = impl->Require(id, "SetRotation")) {
        body->SetPose(body->Position(), rotation, false);
        impl->dynamics->Place(*body);
    }
}

void PhysicsWorld::SetPose(BodyId id, glm::vec3 position, glm::quat rotation) {
    if (PhysicsBody* body = impl->Require(id, "SetPose")) {
        body->SetPose(position, rotation, false);
        impl->dynamics->Place(*body);
    }
}

void PhysicsWorld::Teleport(BodyId id, glm::vec3 position, glm::quat rotation) {
    if (PhysicsBody* body = impl->Require(id, "Teleport")) {
        body->SetPose(position, rotation, true);
        impl->dynamics->Place(*body);
    }
}

glm::vec3 PhysicsWorld::GetLinearVelocity(BodyId id) const {
    const PhysicsBody* body = impl->Require(id, "GetLinearVelocity");
    return body ? ToGlm(body->Rigid().getLinearVelocity()) : glm::vec3(0.0f);
}

glm::vec3 PhysicsWorld::GetAngularVelocity(BodyId id) const {
    const PhysicsBody* body = impl->Require(id, "GetAngularVelocity");
    return body ? ToGlm(body->Rigid().getAngularVelocity()) : glm::vec3(0.0f);
}

void PhysicsWorld::SetLinearVelocity(BodyId id, glm::vec3 velocity) {
    if (PhysicsBody* body = impl->Require(id, "SetLinearVelocity")) {
        impl->anyDriven |= body->IsKinematic();
        body->SetLinearVelocity(velocity);
    }
}

void PhysicsWorld::SetAngularVelocity(BodyId id, glm::vec3 velocity) {
    if (PhysicsBody* body = impl->Require(id, "SetAngularVelocity")) {
        impl->anyDriven |= body->IsKinematic();
        body->SetAngularVelocity(velocity);
    }
}

void PhysicsWorld::SetKinematic(BodyId id, bool kinematic) {
    PhysicsBody* body = impl->Require(id, "SetKinematic");
    if (!body || body->IsKinematic() == kinematic) {
        return;
    }
    impl->Refile(*body, [&] { body->SetKinematic(kinematic); });
}

bool PhysicsWorld::IsKinematic(BodyId id) const {
    const PhysicsBody* body = impl->Require(id, "IsKinematic");
    return body && body->IsKinematic();
}

bool PhysicsWorld::IsStatic(BodyId id) const {
    const PhysicsBody* body = impl->Require(id, "IsStatic");
    return body && body->IsStatic();
}

bool PhysicsWorld::IsTrigger(BodyId id) const {
    const PhysicsBody* body = impl->Require(id, "IsTrigger");
    return body && body->IsTrigger();
}

float PhysicsWorld::GetMass(BodyId id) const {
    const PhysicsBody* body = impl->Require(id, "GetMass");
    return body ? body->Mass() : 0.0f;
}

void PhysicsWorld::SetMass(BodyId id, float mass) {
    if (PhysicsBody* body = impl->Require(id, "SetMass")) {
        impl->Refile(*body, [&] { body->SetMass(mass); });
    }
}

glm::vec3 PhysicsWorld::GetCentreOfMass(BodyId id) const {
    const PhysicsBody* body = impl->Require(id, "GetCentreOfMass");
    return body ? body->CentreOfMass() : glm::vec3(0.0f);
}

void PhysicsWorld::SetCentreOfMass(BodyId id, glm::vec3 offset) {
    if (PhysicsBody* body = impl->Require(id, "SetCentreOfMass")) {
        impl->Refile(*body, [&] { body->SetCentreOfMass(offset); });
    }
}

void PhysicsWorld::ApplyForce(BodyId id, glm::vec3 force) {
    if (PhysicsBody* body = impl->Require(id, "ApplyForce")) {
        body->Rigid().applyCentralForce(ToBullet(force));
        body->Rigid().activate(true);
    }
}

void PhysicsWorld::ApplyForceAtPoint(BodyId id, glm::vec3 force, glm::vec3 point) {
    if (PhysicsBody* body = impl->Require(id, "ApplyForceAtPoint")) {
        btRigidBody& rigid = body->Rigid();
        rigid.applyForce(ToBullet(force), ToBullet(point) - rigid.getCenterOfMassPosition());
        rigid.activate(true);
    }
}

void PhysicsWorld::ApplyImpulse(BodyId id, glm::vec3 impulse) {
    if (PhysicsBody* body = impl->Require(id, "ApplyImpulse")) {
        body->Rigid().applyCentralImpulse(ToBullet(impulse));
        body->Rigid().activate(true);
    }
}

void PhysicsWorld::ApplyImpulseAtPoint(BodyId id, glm::vec3 impulse, glm::vec3 point) {
    if (PhysicsBody* body = impl->Require(id, "ApplyImpulseAtPoint")) {
        btRigidBody& rigid = body->Rigid();
        rigid.applyImpulse(ToBullet(impulse), ToBullet(point) - rigid.getCenterOfMassPosition());
        rigid.activate(true);
    }
}

void PhysicsWorld::ApplyTorque(BodyId id, glm::vec3 torque) {
    if (PhysicsBody* body = impl->Require(id, "ApplyTorque")) {
        body->Rigid().applyTorque(ToBullet(torque));
        body->Rigid().activate(true);
    }
}

void PhysicsWorld::ApplyTorqueImpulse(BodyId id, glm::vec3 impulse) {
    if (PhysicsBody* body = impl->Require(id, "ApplyTorqueImpulse")) {
        body->Rigid().applyTorqueImpulse(ToBullet(impulse));
        body->Rigid().activate(true);
    }
}

void PhysicsWorld::SetUseGravity(BodyId id, bool useGravity) {
    PhysicsBody* body = impl->Require(id, "SetUseGravity");
    if (!body) {
        return;
    }
    btRigidBody& rigid = body->Rigid();
    // The flag keeps the world from handing its gravity back when the body is re-added.
    if (useGravity) {
        rigid.setFlags(rigid.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        rigid.setGravity(impl->dynamics->getGravity());
    } else {
        rigid.setFlags(rigid.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        rigid.setGravity(btVector3(0, 0, 0));
    }
    rigid.activate(true);
}

bool PhysicsWorld::UsesGravity(BodyId id) const {
    const PhysicsBody* body = impl->Require(id, "UsesGravity");
    return body && (body->Rigid().getFlags() & BT_DISABLE_WORLD_GRAVITY) == 0;
}

void PhysicsWorld::SetAxisLocks(BodyId id, glm::bvec3 position, glm::bvec3 rotation) {
    PhysicsBody* body = impl->Require(id, "SetAxisLocks");
    if (!body) {
        return;
    }
    const auto factor = [](glm::bvec3 locked) {
        return btVector3(locked.x ? 0.0f : 1.0f, locked.y ? 0.0f : 1.0f, locked.z ? 0.0f : 1.0f);
    };
    btRigidBody& rigid = body->Rigid();
    rigid.setLinearFactor(factor(position));
    rigid.setAngularFactor(factor(rotation));
    // Motion already under way on a locked axis stops too.
    rigid.setLinearVelocity(rigid.getLinearVelocity() * rigid.getLinearFactor());
    rigid.setAngularVelocity(rigid.getAngularVelocity() * rigid.getAngularFactor());
    rigid.activate(true);
}

void PhysicsWorld::SetSleepingAllowed(BodyId id, bool allowed) {
    if (PhysicsBody* body = impl->Require(id, "SetSleepingAllowed")) {
        body->SetSleepingAllowed(allowed);
    }
}

bool PhysicsWorld::IsSleeping(BodyId id) const {
    const PhysicsBody* body = impl->Require(id, "IsSleeping");
    return body && body->IsSleeping();
}

bool PhysicsWorld::AwakePose(BodyId id, glm::vec3& position, glm::quat& rotation) const {
    const PhysicsBody* body = impl->Require(id, "AwakePose");
    if (!body || body->IsSleeping()) return false;
    position = body->Position();
    rotation = body->Rotation();
    return true;
}

void PhysicsWorld::Sleep(BodyId id) {
    if (PhysicsBody* body = impl->Require(id, "Sleep")) body->Sleep();
}

void PhysicsWorld::WakeUp(BodyId id) {
    if (PhysicsBody* body = impl->Require(id, "WakeUp")) {
        body->Rigid().activate(true);
    }
}

void PhysicsWorld::SetFriction(BodyId id, float friction) {
    if (PhysicsBody* body = impl->Require(id, "SetFriction")) {
        body->Rigid().setFriction(friction);
        body->Rigid().activate(true);
    }
}

void PhysicsWorld::SetRestitution(BodyId id, float restitution) {
    if (PhysicsBody* body = impl->Require(id, "SetRestitution")) {
        body->Rigid().setRestitution(restitution);
    }
}

void PhysicsWorld::SetDamping(BodyId id, float linear, float angular) {
    if (PhysicsBody* body = impl->Require(id, "SetDamping")) {
        body->Rigid().setDamping(linear, angular);
    }
}

void PhysicsWorld::SetCollisionLayers(BodyId id, std::uint32_t layer, std::uint32_t mask) {
    if (PhysicsBody* body = impl->Require(id, "SetCollisionLayers")) {
        impl->Refile(*body, [&] { body->SetLayers(layer, mask); });
        body->Rigid().activate(true);
    }
}

std::uint32_t PhysicsWorld::GetLayer(BodyId id) const {
    const PhysicsBody* body = impl->Require(id, "GetLayer");
    return body ? body->Layer() : 0;
}

std::uint32_t PhysicsWorld::GetMask(BodyId id) const {
    const PhysicsBody* body = impl->Require(id, "GetMask");
    return body ? body->Mask() : 0;
}

std::optional<BodyHit> PhysicsWorld::Raycast(glm::vec3 from, glm::vec3 to, std::uint32_t mask,
                                                bool includeTriggers, bool staticOnly) const {
    return PhysicsQueries::Raycast(*impl->dynamics, from, to, mask, includeTriggers, staticOnly);
}

std::vector<BodyId> PhysicsWorld::OverlapSphere(glm::vec3 centre, float radius, std::uint32_t mask,
                                                bool includeTriggers) const {
    if (radius <= 0.0f) {
        return {};
    }
    btSphereShape sphere(radius);
    return PhysicsQueries::Overlap(*impl->dynamics, sphere, ToBullet(centre, glm::quat(1, 0, 0, 0)), mask,
                                   includeTriggers);
}

std::vector<BodyId> PhysicsWorld::OverlapBox(glm::vec3 centre, glm::vec3 halfExtents, glm::quat rotation,
                                             std::uint32_t mask, bool includeTriggers) const {
    if (halfExtents.x <= 0.0f || halfExtents.y <= 0.0f || halfExtents.z <= 0.0f) {
        return {};
    }
    btBoxShape box(ToBullet(halfExtents));
    return PhysicsQueries::Overlap(*impl->dynamics, box, ToBullet(centre, rotation), mask, includeTriggers);
}

std::vector<ContactEvent> PhysicsWorld::TakeEvents() {
    std::vector<ContactEvent> events;
    events.swap(impl->queue);
    return events;
}

void PhysicsWorld::SetContactListener(ContactListener listener) { impl->listener = std::move(listener); }

}  // namespace engine
