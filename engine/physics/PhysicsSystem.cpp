// PhysicsSystem sections: installation; component tracking; sync (before the step); the step and
// write-back; contact delivery; queries.
#include "engine/physics/PhysicsSystem.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/physics/BodyBuilder.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

namespace {

// Null until Install fills it and again after Shutdown; the callers get a reference so that they
// can reset the pointer itself.
std::unique_ptr<PhysicsSystem>& Installed() {
    static std::unique_ptr<PhysicsSystem> system;
    return system;
}

/// Still in play: may take part in contacts and receive their calls.
bool InPlay(const GameObject* object) {
    return object && object->activeInHierarchy() && !object->IsDestroyPending();
}

// Runs `call` on the receiver's enabled components by index, not iterator, because a handler may
// add components and make the vector reallocate. InPlay is asked again before each call, so a
// handler that destroys or hides the receiver ends the round.
template <typename Call>
void Notify(GameObject& receiver, Call call) {
    const auto& components = receiver.Components();
    // Components a handler adds wait for the next contact.
    const size_t count = components.size();
    for (size_t i = 0; i < count && i < components.size() && InPlay(&receiver); ++i) {
        Component* c = components[i].get();
        if (c->isActiveAndEnabled()) call(*c);
    }
}

}  // namespace

// ---- installation ----

PhysicsSystem& PhysicsSystem::Install(const PhysicsSettings& settings) {
    auto& system = Installed();
    // Settings count only in the call that creates the system; until Shutdown, later calls return
    // the existing one and ignore theirs.
    if (!system) {
        system.reset(new PhysicsSystem(settings));
        Engine::AddSystem(system.get());
        system->Adopt();
    }
    return *system;
}

void PhysicsSystem::Shutdown() {
    auto& system = Installed();
    if (!system) return;
    Engine::RemoveSystem(system.get());
    // The Rigidbody components are not freed with the system, so they let go of their bodies while
    // the world still exists.
    for (auto& object : system->objects_)
        if (object->rigidbody) object->rigidbody->Detach();
    system.reset();
}

PhysicsSystem* PhysicsSystem::Current() { return Installed().get(); }

PhysicsSystem::PhysicsSystem(const PhysicsSettings& settings) : world_(settings) {}

PhysicsSystem::~PhysicsSystem() = default;

void PhysicsSystem::Adopt() {
    for (Scene* scene : SceneManager::LoadedScenes())
        for (const auto& object : scene->Objects())
            for (const auto& component : object->Components()) {
                if (!component->isActiveAndEnabled()) continue;
                // The order of components does not matter here: colliders are merely queued, and
                // the next Sync picks their owners once the bodies have been tracked.
                if (auto* body = dynamic_cast<Rigidbody*>(component.get())) Track(*body);
                if (auto* collider = dynamic_cast<Collider*>(component.get())) Track(*collider);
            }
}

// ---- component tracking ----

PhysicsObject& PhysicsSystem::ObjectFor(GameObject& object) {
    if (auto it = byObject_.find(&object); it != byObject_.end()) return *it->second;
    auto made = std::make_unique<PhysicsObject>();
    made->object = &object;
    // The raw address is kept besides the handle because RemoveEmpty needs it to find the map
    // entry after the object itself is gone. It is a key to compare and is not dereferenced.
    made->key = &object;
    // Serials count up from 1 and are not handed out again, so an event or body that carries the
    // serial of a removed object finds nothing instead of a newer object at the same address.
    made->serial = nextSerial_++;
    made->layer = object.layer;
    PhysicsObject* raw = made.get();
    objects_.push_back(std::move(made));
    byObject_[&object] = raw;
    bySerial_[raw->serial] = raw;
    return *raw;
}

PhysicsObject* PhysicsSystem::FindSerial(std::uint64_t serial) const {
    auto it = bySerial_.find(serial);
    return it == bySerial_.end() ? nullptr : it->second;
}

// Queued, not assigned, because the owner depends on Rigidbodies higher up that may not be tracked
// yet.
void PhysicsSystem::Track(Collider& collider) { pending_.push_back(&collider); }

void PhysicsSystem::Untrack(Collider& collider) {
    // The collider may still be waiting in the queue, where Sync would later dereference it, or
    // already belong to an object; both places are cleared.
    std::erase(pending_, &collider);
    Release(collider);
}

void PhysicsSystem::Release(Collider& collider) {
    auto it = colliderOwner_.find(&collider);
    if (it == colliderOwner_.end()) return;
    PhysicsObject& owner = *it->second;
    std::erase(owner.colliders, &collider);
    // The body keeps the old shape until the next Sync rebuilds it without this collider.
    owner.dirty = true;
    colliderOwner_.erase(it);
}

// A collider still in the queue needs no mark, since Assign marks its new owner dirty anyway.
void PhysicsSystem::Changed(Collider& collider) {
    if (auto it = colliderOwner_.find(&collider); it != colliderOwner_.end()) it->second->dirty = true;
}

void PhysicsSystem::Track(Rigidbody& body) {
    PhysicsObject& object = ObjectFor(*body.gameObject);
    if (object.rigidbody && object.rigidbody != &body)
        Log::Warning(Str("physics: \"", body.gameObject->name, "\" has two Rigidbody components; the last enabled one counts"));
    object.rigidbody = &body;
    object.dirty = true;
    // Colliders below may have been static or part of a body higher up; they join this one.
    for (Collider* c : body.gameObject->GetComponentsInChildren<Collider>()) {
        // Colliders without an owner are either queued already or not enabled. Those under a
        // nested Rigidbody are released too, but Assign walks up from each collider and gives them
        // back to the nearer one.
        if (!colliderOwner_.contains(c)) continue;
        Release(*c);
        pending_.push_back(c);
    }
}

void PhysicsSystem::Untrack(Rigidbody& body) {
    auto it = byObject_.find(body.gameObject);
    // With two Rigidbody components on one object, the one that was replaced has nothing to undo.
    if (it == byObject_.end() || it->second->rigidbody != &body) return;
    PhysicsObject& object = *it->second;
    // Must come before the pointer is cleared, because DestroyBodies detaches the Rigidbody
    // through it.
    DestroyBodies(object);
    object.rigidbody = nullptr;
    // Back to the queue: the next Sync gives each collider to a Rigidbody higher up, or makes it
    // static on its own object.
    for (Collider* c : object.colliders) {
        colliderOwner_.erase(c);
        pending_.push_back(c);
    }
    object.colliders.clear();
    object.dirty = true;
}

// Also null for a collider enabled since the last Sync, which has no owner yet.
Rigidbody* PhysicsSystem::RigidbodyOf(const Collider& collider) const {
    auto it = colliderOwner_.find(&collider);
    return it == colliderOwner_.end() ? nullptr : it->second->rigidbody;
}

GameObject* PhysicsSystem::ObjectOf(BodyId body) const {
    // The body's user id is the serial of its object, so the id must name a living body before it
    // can be read.
    if (!world_.Exists(body)) return nullptr;
    PhysicsObject* object = FindSerial(world_.GetUserId(body));
    return object ? object->object.Get() : nullptr;
}

void PhysicsSystem::OnObjectDestroyed(GameObject& gone) {
    auto it = byObject_.find(&gone);
    if (it == byObject_.end()) return;
    PhysicsObject* object = it->second;
    // Comes first, while the Rigidbody pointer is still set, so that it gets detached.
    DestroyBodies(*object);
    for (Collider* c : object->colliders) colliderOwner_.erase(c);
    // Both lookups go at once: a new GameObject at this address then gets an entry of its own, and
    // contacts still to be delivered for the old serial are dropped.
    byObject_.erase(it);
    bySerial_.erase(object->serial);
    // Left empty for the next sync to sweep out with the others: erasing one at a time made
    // unloading a big level quadratic.
    object->colliders.clear();
    object->rigidbody = nullptr;
}

// ---- sync ----

void PhysicsSystem::Assign(Collider& collider) {
    // The queue can hold a collider twice, or one disabled since it was queued; the check keeps
    // each collider with a single owner.
    if (colliderOwner_.contains(&collider) || !collider.isActiveAndEnabled()) return;
    PhysicsObject* owner = nullptr;
    // The nearest Rigidbody wins, starting at the collider's own object. With Rigidbodies on both
    // a parent and a grandparent, the parent's body gets the collider.
    for (Transform* t = collider.transform; t && !owner; t = t->Parent()) {
        auto it = byObject_.find(t->gameObject);
        if (it != byObject_.end() && it->second->rigidbody) owner = it->second;
    }
    // No Rigidbody above means a static body on the collider's own object, shared with the other
    // colliders there.
    if (!owner) owner = &ObjectFor(*collider.gameObject);
    owner->colliders.push_back(&collider);
    owner->dirty = true;
    colliderOwner_[&collider] = owner;
}

namespace {

constexpr std::size_t scrambledBatch = 512;  ///< bodies built in one sync

// The indices 0 to n-1 in bit-reversed order: neighbours in the list end up far apart.
std::vector<std::size_t> ScrambledOrder(std::size_t n) {
    // Ends as the smallest bit count whose power of two reaches n: 3 for n = 5, 0 for n = 1.
    std::size_t bits = 0;
    while ((std::size_t{1} << bits) < n) ++bits;
    std::vector<std::size_t> order;
    order.reserve(n);
    for (std::size_t i = 0; i < (std::size_t{1} << bits); ++i) {
        std::size_t reversed = 0;
        for (std::size_t b = 0; b < bits; ++b) reversed |= ((i >> b) & 1) << (bits - 1 - b);
        // Reversal is one-to-one, so each index below n appears exactly once. For n = 5 the
        // reversed values run 0, 4, 2, 6, 1, 5, 3, 7, and dropping those past the end leaves 0, 4,
        // 2, 1, 3.
        if (reversed < n) order.push_back(reversed);
    }
    return order;
}

}  // namespace

void PhysicsSystem::Sync() {
    // Done before the loop over the objects, so that owners created or marked dirty here are
    // rebuilt in this same pass.
    for (Collider* c : std::exchange(pending_, {})) Assign(*c);
    const bool relayer = std::exchange(layersChanged_, false);
    std::vector<PhysicsObject*> rebuild;
    for (auto& object : objects_) {
        const GameObject* o = object->object.Get();
        if (!InPlay(o)) {
            DestroyBodies(*object);
            continue;
        }
        // No real layer equals -1, so Follow sees a difference and sends the new mask although the
        // object's own layer is unchanged. Dirty objects read the new mask in Rebuild.
        if (relayer) object->layer = -1;
        // A body whose description was refused is not retried until its colliders change.
        if (object->dirty) {
            rebuild.push_back(object.get());
        } else {
            Follow(*object, *o);
        }
    }
    // Bullet's broadphase tree grows a level deeper with each body that arrives next to the one
    // before it (a level's stones, one after another along the road), which made building a big
    // level quadratic; a big batch handed over in a scrambled order keeps the tree balanced. A
    // small one keeps its order, which the solver's results follow.
    if (rebuild.size() < scrambledBatch) {
        for (PhysicsObject* object : rebuild) Rebuild(*object);
    } else {
        for (std::size_t i : ScrambledOrder(rebuild.size())) Rebuild(*rebuild[i]);
    }
    // Must stay last: the rebuild list holds raw pointers to entries that this may free.
    RemoveEmpty();
}

void PhysicsSystem::Rebuild(PhysicsObject& object) {
    DestroyBodies(object);
    object.dirty = false;
    const GameObject& o = *object.object.Get();
    // Version and scale are recorded as built, so that Follow does nothing until the transform
    // changes again.
    object.syncedVersion = o.transform->Version();
    object.syncedScale = o.transform->LossyScale();
    object.layer = o.layer;
    if (object.Empty()) return;

    const BodyBuilder::Parts parts = BodyBuilder::Split(object);
    const std::uint32_t mask = layers_.Mask(o.layer);
    object.body = world_.CreateBody(BodyBuilder::Describe(object, parts.main, parts.mainIsTrigger, false, mask));
    // Colliders that Split sets apart as triggers get a second body with the same serial and mask,
    // so contacts of either body lead back to the one object.
    if (!parts.trigger.empty())
        object.triggerBody = world_.CreateBody(BodyBuilder::Describe(object, parts.trigger, true, true, mask));
    // Attached under the same condition that DestroyBodies detaches, so the two calls stay paired
    // even when the world refuses the description.
    if (object.rigidbody && object.body.IsValid()) object.rigidbody->Attach(object.body);
}

void PhysicsSystem::Follow(PhysicsObject& object, const GameObject& o) {
    if (o.layer != object.layer) {
        object.layer = o.layer;
        if (!object.colliders.empty()) {
            const std::uint32_t bit = LayerMatrix::Bit(o.layer);
            const std::uint32_t mask = layers_.Mask(o.layer);
            world_.SetCollisionLayers(object.body, bit, mask);
            if (object.triggerBody.IsValid()) world_.SetCollisionLayers(object.triggerBody, bit, mask);
        }
    }
    const unsigned long long version = o.transform->Version();
    // The usual way out. WriteBack stores the version its own write produces, so motion from the
    // simulation is not mistaken for a move by hand.
    if (version == object.syncedVersion) return;
    // The scale is built into the shapes and a new pose cannot express it. Rebuild records the
    // version itself, hence the early return.
    if (o.transform->LossyScale() != object.syncedScale) {
        Rebuild(object);
        return;
    }
    object.syncedVersion = version;
    const Vec3 position = o.transform->Position();
    const Quat rotation = o.transform->Rotation();
    const bool moved = object.rigidbody != nullptr;
    // SetPose lets a kinematic body travel to the pose during the step and push what it meets;
    // static and dynamic bodies are put there at once.
    if (moved && object.rigidbody->isKinematic()) {
        world_.SetPose(object.body, position, rotation);
    } else {
        world_.Teleport(object.body, position, rotation);
    }
    if (object.triggerBody.IsValid()) {
        if (moved) world_.SetPose(object.triggerBody, position, rotation);
        else world_.Teleport(object.triggerBody, position, rotation);
    }
}

void PhysicsSystem::DestroyBodies(PhysicsObject& object) {
    if (object.rigidbody && object.body.IsValid()) object.rigidbody->Detach();
    for (BodyId* id : {&object.body, &object.triggerBody}) {
        if (!id->IsValid()) continue;
        // Pairs are forgotten while the id still names the body. Clearing the id afterwards makes
        // a repeated call do nothing, which Sync relies on for objects that stay hidden.
        pairs_.ForgetBody(*id);
        world_.DestroyBody(*id);
        *id = {};
    }
}

void PhysicsSystem::RemoveEmpty() {
    // One pass over the list, however many objects went. For those that OnObjectDestroyed already
    // took out of the maps, the erasures below find nothing.
    std::erase_if(objects_, [this](const std::unique_ptr<PhysicsObject>& object) {
        if (!object->Empty()) return false;
        DestroyBodies(*object);
        // A destroyed object's address may already belong to a new one.
        if (auto it = byObject_.find(object->key); it != byObject_.end() && it->second == object.get())
            byObject_.erase(it);
        bySerial_.erase(object->serial);
        return true;
    });
}

// ---- the step ----

void PhysicsSystem::FixedStep() {
    // The step length may be changed while running, so it is compared before each step and passed
    // on when it differs.
    if (world_.FixedStep() != static_cast<double>(Time::fixedDeltaTime)) world_.SetFixedStep(Time::fixedDeltaTime);
    Sync();
    world_.StepFixed();
    WriteBack();
    // Runs after WriteBack, so handlers see transforms at the poses the step produced.
    Dispatch();
}

void PhysicsSystem::WriteBack() {
    for (auto& object : objects_) {
        Rigidbody* rb = object->rigidbody;
        if (!rb || rb->isKinematic() || !object->body.IsValid()) continue;
        GameObject* o = object->object.Get();
        Vec3 position;
        Quat rotation;
        // Sleeping bodies are skipped, which leaves their transforms and versions untouched.
        if (!InPlay(o) || !world_.AwakePose(object->body, position, rotation)) continue;
        o->transform->SetPositionAndRotation(position, rotation);
        object->syncedVersion = o->transform->Version();
        // The trigger part rides along; it travels there during the next step.
        if (object->triggerBody.IsValid()) world_.SetPose(object->triggerBody, position, rotation);
    }
}

// ---- contacts ----

void PhysicsSystem::Dispatch() {
    std::vector<ContactEvent> starts;
    // New touches are collected first and delivered after EndStep, because a handler that runs a
    // query triggers Sync, which may destroy bodies and change pairs_ in the middle of the loop.
    for (const ContactEvent& event : world_.TakeEvents())
        if (pairs_.Feed(event)) starts.push_back(event);
    pairs_.EndStep();
    for (const ContactEvent& event : starts) Deliver(event);
}

void PhysicsSystem::Deliver(const ContactEvent& event) {
    // Looked up per event: a handler may have changed the bodies (a query syncs the world).
    PhysicsObject* a = FindSerial(event.userA);
    PhysicsObject* b = FindSerial(event.userB);
    GameObject* first = a ? a->object.Get() : nullptr;
    GameObject* second = b ? b->object.Get() : nullptr;
    // Checked for both before either is told. If the first object's handlers then destroy or hide
    // the second, Notify checks its receiver again and the second hears nothing.
    if (!InPlay(first) || !InPlay(second)) return;
    if (event.trigger) {
        Notify(*first, [&](Component& c) { c.OnTriggerEnter(*second); });
        Notify(*second, [&](Component& c) { c.OnTriggerEnter(*first); });
        return;
    }
    // The event's normal points from a to b; each side is told the one pointing at itself.
    const Collision onFirst{second, event.point, -event.normal, event.impulse};
    // With a floor as a and a box resting on it as b, the event's normal is (0, 1, 0): the box is
    // told (0, 1, 0) and the floor (0, -1, 0).
    const Collision onSecond{first, event.point, event.normal, event.impulse};
    Notify(*first, [&](Component& c) { c.OnCollisionEnter(onFirst); });
    Notify(*second, [&](Component& c) { c.OnCollisionEnter(onSecond); });
}

// ---- queries ----

std::optional<RaycastHit> PhysicsSystem::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                                                 std::uint32_t layerMask, bool hitTriggers, bool staticOnly) {
    const float length = glm::length(direction);
    // Written as negated comparisons so that NaN is refused as well as zero and negative values.
    if (!(length > 0) || !(maxDistance > 0)) return std::nullopt;
    // Makes the ray see transforms moved and colliders enabled since the last step.
    Sync();
    // The cap keeps the end point finite for an infinite maxDistance. The hit's fraction is
    // relative to this reach: direction (0, 0, 2) with a reach of 10 ends 10 m away, and a
    // fraction of 0.25 gives a distance of 2.5 m.
    const float reach = std::min(maxDistance, Physics::maxRayLength);
    const Vec3 end = origin + direction / length * reach;
    const std::optional<BodyHit> hit = world_.Raycast(origin, end, layerMask, hitTriggers, staticOnly);
    if (!hit) return std::nullopt;
    PhysicsObject* object = FindSerial(hit->userId);
    if (!object || !InPlay(object->object.Get())) return std::nullopt;
    return RaycastHit{object->object.Get(), object->rigidbody, hit->point, hit->normal, hit->fraction * reach};
}

std::vector<GameObject*> PhysicsSystem::OverlapSphere(const Vec3& center, float radius, std::uint32_t layerMask,
                                                      bool hitTriggers) {
    Sync();
    std::vector<GameObject*> found;
    for (BodyId id : world_.OverlapSphere(center, radius, layerMask, hitTriggers)) {
        GameObject* o = ObjectOf(id);
        // An object with both a solid and a trigger body can turn up twice, so it is added only if
        // not yet in the list. The first find sets its place.
        if (InPlay(o) && std::find(found.begin(), found.end(), o) == found.end()) found.push_back(o);
    }
    return found;
}

void PhysicsSystem::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
    layers_.Ignore(layerA, layerB, ignore);
    // Existing bodies keep their old masks until the next Sync, which a step or a query runs.
    layersChanged_ = true;
}

}  // namespace engine
