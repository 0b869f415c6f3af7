// A body that physics moves: mass, velocity, forces, gravity and axis locks. It gathers the
// colliders on its object and on children that have no body of their own into one compound.
//
// A dynamic body writes its pose to the transform after every fixed step; moving the transform
// by hand teleports it. A kinematic body is moved only by its transform and pushes what it meets.
// Values set before the body reaches the physics world (before the next fixed step) are kept and
// applied when it does.
#pragma once
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/physics/BodyId.h"

namespace engine {

/// How AddForce reads its vector.
enum class ForceMode {
    Force,           ///< N, spread over the next fixed step
    Acceleration,    ///< m/s^2, over the next fixed step, whatever the mass
    Impulse,         ///< N s, at once
    VelocityChange,  ///< m/s, at once, whatever the mass
};

/// Axes a body may not move along or turn about (world axes); flags combine with |.
enum class RigidbodyConstraints : std::uint32_t {
    None = 0,
    FreezePositionX = 1u << 1,
    FreezePositionY = 1u << 2,
    FreezePositionZ = 1u << 3,
    FreezeRotationX = 1u << 4,
    FreezeRotationY = 1u << 5,
    FreezeRotationZ = 1u << 6,
    FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ,
    FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ,
    FreezeAll = FreezePosition | FreezeRotation,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}
constexpr bool HasFlag(RigidbodyConstraints set, RigidbodyConstraints flag) {
    return (static_cast<std::uint32_t>(set) & static_cast<std::uint32_t>(flag)) == static_cast<std::uint32_t>(flag);
}

class Rigidbody : public Component {
public:
    ~Rigidbody() override;

    float mass() const { return mass_; }  ///< kg
    void SetMass(float kilograms);
    bool isKinematic() const { return kinematic_; }
    /// Switching on stops the body where it is; switching off hands it back to physics at rest.
    void SetKinematic(bool kinematic);
    bool useGravity() const { return useGravity_; }
    void SetUseGravity(bool useGravity);
    RigidbodyConstraints constraints() const { return constraints_; }
    void SetConstraints(RigidbodyConstraints constraints);
    /// m, in the object's own frame; the body turns about this point.
    Vec3 centerOfMass() const { return centerOfMass_; }
    void SetCenterOfMass(const Vec3& offset);
    float drag() const { return drag_; }                ///< fraction of velocity lost per second, 0..1
    void SetDrag(float drag);
    float angularDrag() const { return angularDrag_; }  ///< fraction of spin lost per second, 0..1
    void SetAngularDrag(float angularDrag);

    Vec3 velocity() const;         ///< m/s, of the centre of mass
    void SetVelocity(const Vec3& velocity);
    Vec3 angularVelocity() const;  ///< rad/s, world axes
    void SetAngularVelocity(const Vec3& velocity);

    void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force);
    /// Pushes at a world point (m), so an off-centre push also turns the body.
    void AddForceAtPosition(const Vec3& force, const Vec3& position, ForceMode mode = ForceMode::Force);
    /// N m for Force; rad/s^2, N m s and rad/s for the other modes (world axes).
    void AddTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);

    bool IsSleeping() const;
    void WakeUp();
    /// Rests until something touches it: a body set down at rest on a slope stays there. Before
    /// the body exists it is made asleep.
    void Sleep();

    /// The world body behind this component; invalid until the next fixed step after it is enabled.
    BodyId bodyId() const { return body_; }
    /// Raised each time the component gets a world body: the first time, and whenever the body is
    /// rebuilt because its colliders changed (native users such as the vehicle re-attach then).
    Event<BodyId> bodyAttached;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsSystem;

    struct Push {
        enum class Kind { Force, ForceAt, Torque } kind;
        Vec3 value;
        Vec3 point;
        ForceMode mode;
    };
    void Apply(const Push& push);
    void PushSettings();
    /// The world gains the body: values set meanwhile go to it.
    void Attach(BodyId body);
    /// The world loses the body: its motion is remembered for when it comes back.
    void Detach();

    float mass_ = 1;
    bool kinematic_ = false;
    bool useGravity_ = true;
    RigidbodyConstraints constraints_ = RigidbodyConstraints::None;
    Vec3 centerOfMass_{0};
    float drag_ = 0;
    float angularDrag_ = 0.05f;
    Vec3 velocity_{0};         ///< m/s, while there is no body
    Vec3 angularVelocity_{0};  ///< rad/s, while there is no body
    std::vector<Push> pending_;
    bool sleepPending_ = false;
    BodyId body_;
};

}  // namespace engine
