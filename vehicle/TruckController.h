// The truck: reads the driver's DriveInput each physics step and works engine, automatic gearbox,
// brakes, steering, anti-roll bars, bump stops and air and rolling resistance on the raycast vehicle
// beneath its Rigidbody (same object). Each frame it turns the drawn wheels and sets the engine sound's pitch
// from the revs.
//
// Needs: a Rigidbody and colliders on its object (the body), the wheels, and a DriveInput (added when
// missing). A kinematic truck stands still whatever the engine does; made dynamic again it drives on.
#pragma once
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "vehicle/Gearbox.h"
#include "vehicle/TruckSettings.h"

namespace engine {
class AudioSource;
class Rigidbody;
}  // namespace engine

namespace vehicle {

class DriveInput;
class RaycastTruck;

class TruckController : public engine::Component {
public:
    TruckController();
    ~TruckController() override;

    TruckSettings settings;
    std::vector<WheelPlacement> wheels;
    engine::Ref<engine::AudioSource> engineSound;  ///< optional; its pitch follows the revs
    float idlePitch = 0.7f;  ///< sound pitch at idle
    float maxPitch = 1.8f;   ///< at the governed speed

    // What the truck is doing, for dashboards, the autopilot and tests.
    float Speed() const;          ///< m/s along the truck's forward, negative backwards
    float EngineRpm() const { return engineRpm_; }
    int Gear() const { return gearbox_.gear(); }  ///< -1 reverse, 1 and up forward
    float SteerAngle() const { return steerAngle_; }  ///< deg of the steered wheels, positive right
    float MaxSteerAngle() const;  ///< deg the steered wheels may turn at the present speed
    float Wheelbase() const;      ///< m from the steered axle to the middle of the others
    bool Ready() const;           ///< a vehicle stands in the physics world
    int WheelsOnGround() const;
    bool WheelOnGround(int wheel) const;
    float Compression(int wheel) const;  ///< m the wheel's spring is squeezed from rest
    float Throttle() const { return throttle_; }  ///< 0..1 the engine was given in the last step

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void FixedUpdate() override;
    void LateUpdate() override;

private:
    void Build();
    void Drive(float dt);
    void HoldAgainstSlope(engine::Rigidbody& body);
    void ApplyAntiRoll();
    void ApplyBumpStops(float dt);
    void ApplyResistance(float speed);
    void PlaceWheels();

    engine::Ref<engine::Rigidbody> body_;
    engine::Ref<DriveInput> input_;
    int attachListener_ = 0;
    std::unique_ptr<RaycastTruck> truck_;
    Gearbox gearbox_;
    bool reversing_ = false;
    float steerAngle_ = 0;  ///< deg
    float engineRpm_ = 0;   ///< rev/min
    float throttle_ = 0;
    std::vector<float> overtravel_;  ///< m, per wheel, at the last step
};

}  // namespace vehicle
