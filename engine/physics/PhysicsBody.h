// One body of the world: a btRigidBody, its shape, and the plain settings Bullet does not keep for us.
#pragma once
#include <cstdint>
#include <memory>

#include <btBulletDynamicsCommon.h>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/physics/BodyDesc.h"
#include "engine/physics/BodyId.h"
#include "engine/physics/PhysicsShape.h"

namespace engine {

/// Bullet's body frame sits at the centre of mass; this class keeps the user's origin apart from it.
/// Changes marked "refile" alter how Bullet sorts the body, so the world removes and re-adds it around them.
class PhysicsBody {
public:
    PhysicsBody(BodyId id, const BodyDesc& desc, std::unique_ptr<PhysicsShape> shape);
    ~PhysicsBody();
    PhysicsBody(const PhysicsBody&) = delete;
    PhysicsBody& operator=(const PhysicsBody&) = delete;

    /// The body behind a Bullet object, or null when the object was not made by a PhysicsWorld.
    static PhysicsBody* FromObject(const btCollisionObject* object);

    BodyId Id() const { return id; }
    std::uint64_t UserId() const { return userId; }
    btRigidBody& Rigid() { return *rigid; }
    const PhysicsShape& Shape() const { return *shape; }
    const btRigidBody& Rigid() const { return *rigid; }

    bool IsTrigger() const { return trigger; }
    bool IsKinematic() const { return kinematic; }
    bool IsDynamic() const;
    bool IsStatic() const { return !kinematic && !IsDynamic(); }
    float Mass() const { return mass; }
    glm::vec3 CentreOfMass() const { return centreOfMass; }
    std::uint32_t Layer() const { return layer; }
    std::uint32_t Mask() const { return mask; }

    glm::vec3 Position() const;
    glm::quat Rotation() const;
    /// A kinematic body that is not teleported keeps its last pose as the start of the move, so Bullet
    /// gives it the velocity of the move and it pushes what it meets.
    void SetPose(const glm::vec3& position, const glm::quat& rotation, bool teleport);

    void SetKinematic(bool value);                        ///< refile
    void SetMass(float kilograms);                        ///< refile
    void SetCentreOfMass(const glm::vec3& offset);        ///< refile
    void SetLayers(std::uint32_t newLayer, std::uint32_t newMask) { layer = newLayer; mask = newMask; }  ///< refile

    void SetLinearVelocity(const glm::vec3& velocity);
    void SetAngularVelocity(const glm::vec3& velocity);
    /// Moves a kinematic body by its drive velocities; run before each fixed step.
    void Drive(float dt);

    void SetSleepingAllowed(bool allowed);
    bool IsSleeping() const;
    /// Only a dynamic body that may sleep; it stops where it is.
    void Sleep();

    /// The pose changed since MarkBounds, the last time the world worked out its bounds.
    bool MovedSinceBounds() const;
    void MarkBounds() {
        boundsPose = rigid->getWorldTransform();
        boundsKnown = true;
        boundsWidened = false;
    }
    /// Its broadphase entry was given the slack of a moving one since MarkBounds.
    bool BoundsWidened() const { return boundsWidened; }
    void MarkWidened() { boundsWidened = true; }

    bool destroyPending = false;  ///< asked to go while a contact listener ran

private:
    void PlaceShape();
    void ApplyMotionType();
    btVector3 Inertia() const;
    void UpdateActivation();

    BodyId id;
    std::uint64_t userId;
    std::unique_ptr<PhysicsShape> shape;
    std::unique_ptr<btCompoundShape> offsetWrapper;  ///< moves the shape off the centre of mass
    btTransform centreFrame;                         ///< user origin -> Bullet body frame
    btVector3 originInCentreFrame{0, 0, 0};          ///< centreFrame.inverse().getOrigin(), kept with it
    std::unique_ptr<btRigidBody> rigid;
    float mass;                                      ///< kg
    glm::vec3 centreOfMass;                          ///< m, body frame
    bool kinematic;
    bool trigger;
    bool sleepingAllowed;
    std::uint32_t layer;
    std::uint32_t mask;
    btVector3 driveLinear{0, 0, 0};   ///< m/s, kinematic only
    btVector3 driveAngular{0, 0, 0};  ///< rad/s, kinematic only
    btTransform boundsPose;           ///< Bullet's pose when the bounds were last worked out
    bool boundsKnown = false;
    bool boundsWidened = false;
};

}  // namespace engine
