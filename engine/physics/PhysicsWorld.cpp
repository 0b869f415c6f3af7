// PhysicsWorld: plain-data front of the Bullet world: making the world, stepping it, creating and
// destroying bodies, queries and contact events. A body's own state is in PhysicsWorldBodies.cpp.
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

// Bullet's objects hold raw pointers to one another, so each `get()` must return an object that
// already exists. Members are built in the order the class declares them, not in the order of this
// list, so moving a declaration can hand Bullet an unbuilt pointer.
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
    // Bodies are declared after the Bullet world, so by default they would be freed first while
    // the world still pointed at them. They are taken out of it here while both exist.
    for (auto& [id, body] : bodies) {
        dynamics->removeRigidBody(&body->Rigid());
    }
    lastFound = nullptr;
    bodies.clear();
}

// Remembers the last body found, so five calls in a row on body 7 cost one map look-up. The
// pointer stays good while the map grows because each body is its own heap object; whoever erases
// a body must clear `lastFound`.
PhysicsBody* PhysicsWorld::Impl::Find(BodyId id) const {
    PhysicsBody* body = lastFound;
    // The pointer is tested first because clearing the cache resets `lastFound` only and leaves
    // the old id behind.
    if (!body || id.value != lastFoundId) {
        const auto it = bodies.find(id.value);
        if (it == bodies.end()) return nullptr;
        body = lastFound = it->second.get();
        lastFoundId = id.value;
    }
    // Checked on cached bodies as well, so a body marked for destruction vanishes for callers at
    // once although Bullet still holds it.
    return body->destroyPending ? nullptr : body;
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
    // Looks in the map itself because Find hides bodies marked for destruction, which are just
    // what DestroyPending passes in. The body must leave Bullet before `erase` frees it, and none
    // of this may run while MustDefer() is true.
    const auto it = bodies.find(id.value);
    if (it == bodies.end()) {
        return;
    }
    tracker.Forget(id);
    std::erase_if(queue, [id](const ContactEvent& e) { return e.a == id || e.b == id; });
    dynamics->removeRigidBody(&it->second->Rigid());
    lastFound = nullptr;
    bodies.erase(it);
}

void PhysicsWorld::Impl::DestroyPending() {
    // Reads and clears the flag in one go, so a step with nothing waiting skips the sweep.
    if (!std::exchange(destroysWaiting, false)) return;
    // The ids are gathered first because DestroyNow erases from the map this loop walks.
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
    // Refused before the clock is touched, so a nested call adds no time to the accumulator.
    if (impl->MustDefer()) {
        Log::Error("physics: Step called while a step runs; ignored");
        return 0;
    }
    // With a fixed step of 0.02 s, an empty accumulator and a limit of at least 2, a dt of 0.05
    // gives 2 steps and leaves 0.01 s, so Interpolation() is then about 0.5.
    const int steps = impl->clock.Advance(dt);
    for (int i = 0; i < steps; ++i) {
        StepFixed();
    }
    return steps;
}

// Runs one step in a set order: drives, Bullet, contacts, events, then the destructions that had
// to wait. The accumulator is not touched.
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
    // Other code can be reached from inside Bullet's step, and a body freed there would leave
    // Bullet with a dead pointer; the flag makes DestroyBody wait.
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
    // The id is taken only once the shape has proved valid, so a failed call uses none up. Ids
    // count upwards and are not handed back on destruction, so a stale id does not name a newer
    // body unless the 32-bit counter wraps.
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
        // Both flags are needed: one picks out the body, the other tells DestroyPending that there
        // is a sweep to do.
        body->destroyPending = true;
        impl->destroysWaiting = true;
        return;
    }
    impl->DestroyNow(id);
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
    // A box flat on even one axis, such as (1, 0, 1), finds nothing.
    if (halfExtents.x <= 0.0f || halfExtents.y <= 0.0f || halfExtents.z <= 0.0f) {
        return {};
    }
    btBoxShape box(ToBullet(halfExtents));
    return PhysicsQueries::Overlap(*impl->dynamics, box, ToBullet(centre, rotation), mask, includeTriggers);
}

std::vector<ContactEvent> PhysicsWorld::TakeEvents() {
    std::vector<ContactEvent> events;
    // The swap hands over the vector without copying events and leaves the queue empty.
    events.swap(impl->queue);
    return events;
}

// Events already queued stay there for TakeEvents; an empty function turns queueing back on.
void PhysicsWorld::SetContactListener(ContactListener listener) { impl->listener = std::move(listener); }

}  // namespace engine
