// A Bullet rigid-body world behind plain data: bodies by id, fixed steps, contact pair events and queries.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <glm/vector_relational.hpp>

#include "engine/physics/BodyDesc.h"
#include "engine/physics/BodyId.h"
#include "engine/physics/ContactEvent.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/physics/BodyHit.h"

namespace engine {

class PhysicsNative;

/// Calls with an id that names no body log a warning and do nothing (getters return zero values).
/// Velocities are those of the centre of mass; positions and rotations are of the body's own origin.
class PhysicsWorld {
public:
    using ContactListener = std::function<void(const ContactEvent&)>;

    explicit PhysicsWorld(const PhysicsSettings& settings = {});
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    /// Adds dt (s) to the accumulator and runs the whole fixed steps it holds, at most MaxSubSteps();
    /// time beyond that is dropped so a long frame never makes bodies jump. Returns the steps run.
    int Step(double dt);
    /// Runs exactly one fixed step, for a caller that keeps its own fixed-step loop.
    void StepFixed();
    /// How far (0..1) the accumulator is into the next fixed step, for drawing between steps.
    double Interpolation() const;

    double FixedStep() const;
    void SetFixedStep(double seconds);
    int MaxSubSteps() const;
    void SetMaxSubSteps(int steps);
    glm::vec3 GetGravity() const;
    void SetGravity(glm::vec3 gravity);  ///< m/s^2

    /// Returns an invalid id (and logs an error) when the description cannot make a body.
    BodyId CreateBody(const BodyDesc& desc);
    /// Safe at any time; inside a contact listener the removal waits until the listener calls end.
    /// Queued events that name the body are dropped.
    void DestroyBody(BodyId id);
    bool Exists(BodyId id) const;
    std::size_t BodyCount() const;
    std::uint64_t GetUserId(BodyId id) const;

    glm::vec3 GetPosition(BodyId id) const;
    glm::quat GetRotation(BodyId id) const;
    /// Dynamic and static bodies jump there. A kinematic body travels there during the next fixed
    /// step and pushes whatever is in its way.
    void SetPosition(BodyId id, glm::vec3 position);
    void SetRotation(BodyId id, glm::quat rotation);
    /// Both at once, with the same rule: a kinematic body travels there, the others jump.
    void SetPose(BodyId id, glm::vec3 position, glm::quat rotation);
    /// Jumps there without pushing anything, for any kind of body; velocity is kept.
    void Teleport(BodyId id, glm::vec3 position, glm::quat rotation);

    glm::vec3 GetLinearVelocity(BodyId id) const;   ///< m/s
    glm::vec3 GetAngularVelocity(BodyId id) const;  ///< rad/s
    /// On a kinematic body these set a drive: it keeps moving at that rate each step.
    void SetLinearVelocity(BodyId id, glm::vec3 velocity);
    void SetAngularVelocity(BodyId id, glm::vec3 velocity);

    /// A kinematic body stops where it is; turning back to dynamic keeps it there at rest.
    void SetKinematic(BodyId id, bool kinematic);
    bool IsKinematic(BodyId id) const;
    /// Mass 0 and not kinematic.
    bool IsStatic(BodyId id) const;
    bool IsTrigger(BodyId id) const;

    float GetMass(BodyId id) const;  ///< kg; kept while kinematic
    /// 0 turns a dynamic body static; a positive mass turns a static one dynamic.
    void SetMass(BodyId id, float mass);
    glm::vec3 GetCentreOfMass(BodyId id) const;  ///< m, body frame
    void SetCentreOfMass(BodyId id, glm::vec3 offset);

    /// Forces and torques act during the next fixed step only.
    void ApplyForce(BodyId id, glm::vec3 force);                            ///< N, at the centre of mass
    void ApplyForceAtPoint(BodyId id, glm::vec3 force, glm::vec3 point);    ///< N at a world point (m)
    void ApplyImpulse(BodyId id, glm::vec3 impulse);                        ///< N*s, at the centre of mass
    void ApplyImpulseAtPoint(BodyId id, glm::vec3 impulse, glm::vec3 point);
    void ApplyTorque(BodyId id, glm::vec3 torque);                          ///< N*m
    void ApplyTorqueImpulse(BodyId id, glm::vec3 impulse);                  ///< N*m*s

    /// Off: the world's gravity no longer pulls this body.
    void SetUseGravity(BodyId id, bool useGravity);
    bool UsesGravity(BodyId id) const;
    /// A locked axis (true) takes no motion from forces, gravity or contacts: world axes x, y, z
    /// for moving, and for turning about.
    void SetAxisLocks(BodyId id, glm::bvec3 position, glm::bvec3 rotation);

    void SetSleepingAllowed(BodyId id, bool allowed);
    bool IsSleeping(BodyId id) const;
    /// Position and rotation of a body that is awake, in one look-up; false (nothing written) for a
    /// sleeping one.
    bool AwakePose(BodyId id, glm::vec3& position, glm::quat& rotation) const;
    void WakeUp(BodyId id);
    /// A dynamic body that may sleep stops and sleeps until something touches it or it is woken.
    void Sleep(BodyId id);

    void SetFriction(BodyId id, float friction);
    void SetRestitution(BodyId id, float restitution);
    void SetDamping(BodyId id, float linear, float angular);  ///< fractions lost per second
    void SetCollisionLayers(BodyId id, std::uint32_t layer, std::uint32_t mask);
    std::uint32_t GetLayer(BodyId id) const;
    std::uint32_t GetMask(BodyId id) const;

    /// Closest body on the segment whose layer is in mask; triggers are skipped unless asked for,
    /// and with staticOnly so are the bodies that can move.
    std::optional<BodyHit> Raycast(glm::vec3 from, glm::vec3 to, std::uint32_t mask = AllLayers,
                                      bool includeTriggers = false, bool staticOnly = false) const;
    /// Bodies overlapping the volume, sorted by id.
    std::vector<BodyId> OverlapSphere(glm::vec3 centre, float radius, std::uint32_t mask = AllLayers,
                                      bool includeTriggers = false) const;
    std::vector<BodyId> OverlapBox(glm::vec3 centre, glm::vec3 halfExtents, glm::quat rotation,
                                   std::uint32_t mask = AllLayers, bool includeTriggers = false) const;

    /// Events since the last call: in step order, and within a step by (a, b); one per pair change.
    std::vector<ContactEvent> TakeEvents();
    /// With a listener set, events go to it right after each fixed step instead of the queue.
    void SetContactListener(ContactListener listener);

private:
    friend class PhysicsNative;
    class Impl;
    std::unique_ptr<Impl> impl;
};

}  // namespace engine
