// The physics system of the frame loop: keeps a PhysicsWorld in step with the scene's Rigidbody and
// collider components and reports contacts to the objects' components.
//
// One fixed step (FixedStep, once per fixed step of the frame loop, after FixedUpdate):
//   1. Sync: colliders enabled, disabled or changed since the last step rebuild their object's
//      bodies; bodies of objects being destroyed leave; static and kinematic bodies take their
//      transforms' poses (a kinematic one travels there and pushes what it meets); a transform
//      moved by hand teleports a dynamic body.
//   2. The world steps by Time::fixedDeltaTime.
//   3. Dynamic bodies that are awake write their poses to their transforms.
//   4. Contacts: the world's per-body touches become per-object ones (duplicates removed), then
//      each new touch calls OnCollisionEnter (solid) or OnTriggerEnter (either is a trigger) on
//      the components of both objects, each with the other object. An object that is destroyed
//      or hidden meanwhile gets no further calls.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Math.h"
#include "engine/physics/ContactPairs.h"
#include "engine/physics/LayerMatrix.h"
#include "engine/physics/PhysicsObject.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RaycastHit.h"

namespace engine {

class Collider;
class GameObject;
class Rigidbody;

class PhysicsSystem : public EngineSystem {
public:
    /// Creates the system (once) and adds it to the frame loop; components already enabled join.
    static PhysicsSystem& Install(const PhysicsSettings& settings = {});
    /// Takes it out of the loop and frees its world (tests, shutdown).
    static void Shutdown();
    /// Null while not installed.
    static PhysicsSystem* Current();

    ~PhysicsSystem() override;

    /// For the layers built on the world (the truck's raycast vehicle); see PhysicsNative.h.
    PhysicsWorld& World() { return world_; }

    void FixedStep() override;
    void OnObjectDestroyed(GameObject& object) override;
    /// Brings the world up to date with the scene now (step 1 above); the queries call it.
    void Sync();

    /// Closest hit along the ray within maxDistance (m) on the layers of layerMask.
    /// With staticOnly, bodies that can move (a Rigidbody's) are looked through.
    std::optional<RaycastHit> Raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                                      std::uint32_t layerMask, bool hitTriggers, bool staticOnly = false);
    /// Objects whose bodies touch or cut the sphere, each once.
    std::vector<GameObject*> OverlapSphere(const Vec3& center, float radius, std::uint32_t layerMask,
                                           bool hitTriggers);
    void IgnoreLayerCollision(int layerA, int layerB, bool ignore);
    bool GetIgnoreLayerCollision(int layerA, int layerB) const { return layers_.Ignores(layerA, layerB); }

    /// The object whose components hear the body's contacts; null for no body of ours.
    GameObject* ObjectOf(BodyId body) const;
    /// The body a collider is part of, when it has one.
    Rigidbody* RigidbodyOf(const Collider& collider) const;
    /// Pairs of objects touching now (solid and trigger counted apart).
    std::size_t TouchingPairCount() const { return pairs_.ObjectPairCount(); }

private:
    friend class Collider;
    friend class Rigidbody;

    explicit PhysicsSystem(const PhysicsSettings& settings);

    void Track(Collider& collider);
    void Untrack(Collider& collider);
    void Changed(Collider& collider);
    void Track(Rigidbody& body);
    void Untrack(Rigidbody& body);
    /// Picks up the components enabled before the system existed.
    void Adopt();

    PhysicsObject& ObjectFor(GameObject& object);
    PhysicsObject* FindSerial(std::uint64_t serial) const;
    void Release(Collider& collider);
    void Assign(Collider& collider);
    void Rebuild(PhysicsObject& object);
    /// `o` is the object's GameObject, in play.
    void Follow(PhysicsObject& object, const GameObject& o);
    void DestroyBodies(PhysicsObject& object);
    void RemoveEmpty();
    void WriteBack();
    void Dispatch();
    void Deliver(const ContactEvent& event);

    PhysicsWorld world_;
    LayerMatrix layers_;
    ContactPairs pairs_;
    std::vector<std::unique_ptr<PhysicsObject>> objects_;  ///< in creation order, for a repeatable step
    std::unordered_map<const GameObject*, PhysicsObject*> byObject_;
    std::unordered_map<std::uint64_t, PhysicsObject*> bySerial_;
    std::unordered_map<const Collider*, PhysicsObject*> colliderOwner_;
    std::vector<Collider*> pending_;  ///< enabled, not yet given to an object
    std::uint64_t nextSerial_ = 1;
    bool layersChanged_ = false;
};

}  // namespace engine
