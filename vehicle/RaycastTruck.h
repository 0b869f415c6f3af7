// Bullet's raycast vehicle on a Rigidbody's own body, behind a plain interface: wheels that cast a
// ray down from their hard points, springs that hold the body up, and tyres that push and steer.
//
// The vehicle is a Bullet action stepped inside the world's step. It is bound to one native body: the
// physics layer rebuilds bodies when colliders change, so the owner makes a new RaycastTruck on the
// Rigidbody's bodyAttached event, and a vehicle whose body has gone does nothing (Valid() is false).
#pragma once
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "vehicle/TruckSettings.h"

namespace engine {
class PhysicsSystem;
class Rigidbody;
}  // namespace engine

namespace vehicle {

class RaycastTruck {
public:
    /// Null while the Rigidbody has no body in the installed physics world.
    static std::unique_ptr<RaycastTruck> Create(const engine::Rigidbody& body, const TruckSettings& settings,
                                                const std::vector<WheelPlacement>& wheels);
    ~RaycastTruck();
    RaycastTruck(const RaycastTruck&) = delete;
    RaycastTruck& operator=(const RaycastTruck&) = delete;

    /// The body it was made on is still the Rigidbody's body, in the same world.
    bool Valid() const;
    /// Out of the world's step (a kinematic truck) or back in it.
    void SetStepping(bool stepping);

    int WheelCount() const;
    void SetSteering(int wheel, float degrees);  ///< positive turns towards the truck's right (+x)
    void SetEngineForce(int wheel, float newtons);
    /// N the brake may hold against the road; an engine force on the same wheel overrides it.
    void SetBrakeForce(int wheel, float newtons, float stepSeconds);

    bool InContact(int wheel) const;
    /// m the spring is squeezed from its rest length; 0 while the wheel hangs free.
    float Compression(int wheel) const;
    /// m the road would push the wheel up beyond the spring's travel (Bullet stops the spring there and
    /// lets the wheel sink into the road); 0 within the travel.
    float Overtravel(int wheel) const;
    /// Hard point in the world.
    engine::Vec3 HardPoint(int wheel) const;
    /// Wheel centre and turn (spin and steering), in the world.
    void WheelPose(int wheel, engine::Vec3& position, engine::Quat& rotation) const;

private:
    RaycastTruck();
    struct Native;
    std::unique_ptr<Native> native_;
};

}  // namespace vehicle
