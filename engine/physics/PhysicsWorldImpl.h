// The state behind PhysicsWorld: the Bullet objects, the bodies, the step clock and the event queue.
#pragma once
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "engine/physics/ContactTracker.h"
#include "engine/physics/LayerFilter.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/StepClock.h"

namespace engine {

class PhysicsWorld::Impl {
public:
    explicit Impl(const PhysicsSettings& settings);
    ~Impl();

    PhysicsBody* Find(BodyId id) const;
    /// Like Find, but logs a warning naming the caller when the id names no body.
    PhysicsBody* Require(BodyId id, const char* what) const;
    /// Removes the body from Bullet around a change that alters how Bullet files it.
    template <typename Change>
    void Refile(PhysicsBody& body, Change&& change) {
        dynamics->removeRigidBody(&body.Rigid());
        change();
        AddToWorld(body);
    }
    void AddToWorld(PhysicsBody& body);
    void DestroyNow(BodyId id);
    /// Destroys the bodies whose removal had to wait for the step or the listener to finish.
    void DestroyPending();
    void Deliver(const std::vector<ContactEvent>& fresh);
    /// Bullet's step and the listener iterate bodies and pairs, so removal waits while they run.
    bool MustDefer() const { return delivering || stepping; }

    /// Bullet's world, except that each step works out the bounds of the bodies that can have
    /// moved only: the awake dynamic ones, and any other whose pose changed since its bounds were
    /// last worked out (a kinematic one that travelled, one placed by hand, one that just fell
    /// asleep). Static bodies are filed once when placed and skipped; sleeping and idle kinematic
    /// ones cost a look at their pose. Bullet files the bodies left alone apart.
    class SteppedWorld : public btDiscreteDynamicsWorld {
    public:
        using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
        void updateAabbs() override;
        /// Bullet works out every moving body's next pose here, but only a body with a swept
        /// (continuous) collision threshold uses it; with no such body, what is left is the reset
        /// of each body's hit fraction.
        void createPredictiveContacts(btScalar timeStep) override;
        /// Bullet works out each kinematic body's velocity from how far it went since the last
        /// step. Most stand still, and for one that did not move the answer depends on its pose
        /// (and the step) alone: it is kept and handed back for as long as the body stays put.
        void saveKinematicState(btScalar timeStep) override;
        /// Works out the bounds of a body just added or moved by hand; a static one is filed
        /// for good (with the slack of Widen), as it moves no other way.
        void Place(PhysicsBody& body);

    private:
        void Widen(btCollisionObject& object);

        /// What Bullet worked out for a kinematic body standing still at `pose`.
        struct Standstill {
            btTransform pose;
            btScalar timeStep = 0;
            btVector3 linear, angular;
        };
        std::vector<Standstill> standstills;  ///< by the body's place in the world's list
    };

    // Declared in the order Bullet needs them built; the filter must outlive the broadphase.
    LayerFilter filter;
    std::unique_ptr<btDefaultCollisionConfiguration> configuration;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<btDbvtBroadphase> broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<SteppedWorld> dynamics;

    std::unordered_map<std::uint32_t, std::unique_ptr<PhysicsBody>> bodies;
    std::uint32_t nextId = 1;
    StepClock clock;
    ContactTracker tracker;
    std::vector<ContactEvent> queue;
    ContactListener listener;
    bool delivering = false;   ///< inside the contact listener
    bool stepping = false;     ///< inside Bullet's step (e.g. a vehicle action running)
    bool destroysWaiting = false;  ///< a body is marked destroyPending (skips the sweep otherwise)
    bool anyDriven = false;        ///< a kinematic body was ever given a drive (skips the drive pass otherwise)
};

}  // namespace engine
