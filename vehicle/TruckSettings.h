// Tuning data of a truck, kept apart from its runtime state (TruckController): engine, gearbox,
// brakes, steering, suspension, tyres, resistance, and where its wheels sit. Every physical field
// carries its unit.
#pragma once
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
}

namespace vehicle {

struct TorquePoint {
    float rpm;     ///< rev/min
    float torque;  ///< N m at full throttle
};

struct EngineSettings {
    /// Full-throttle torque by engine speed, rpm rising; linear between points, flat beyond the ends.
    std::vector<TorquePoint> torqueCurve{{800, 600}, {1400, 900}, {2400, 900}, {3200, 700}};
    float idleRpm = 800;           ///< rev/min
    float maxRpm = 3200;           ///< rev/min; the governor gives no torque above
    float launchRpm = 1400;        ///< rev/min the clutch holds while the truck pulls away
    float engineBrakeTorque = 80;  ///< N m at the crank with the throttle shut

    /// N m at full throttle; zero above maxRpm.
    float TorqueAt(float rpm) const;
    /// kW at full throttle, the best the curve gives.
    float PeakPower() const;
};

struct GearboxSettings {
    std::vector<float> ratios{5.0f, 3.0f, 1.9f, 1.3f, 1.0f};  ///< forward gears, first to top
    float reverseRatio = 4.5f;
    float finalDrive = 4.0f;
    float efficiency = 0.85f;   ///< share of the engine's torque that reaches the wheels
    float upshiftRpm = 2800;    ///< rev/min
    float downshiftRpm = 1300;  ///< rev/min
    float shiftTime = 0.3f;     ///< s without drive while a gear changes
};

struct BrakeSettings {
    float brakeForce = 30000;     ///< N over all wheels at full pedal
    float handbrakeForce = 20000; ///< N over the handbrake wheels
    /// N over all wheels when the truck stands with no pedal pressed, so it does not roll away.
    float holdForce = 20000;
};

struct SteeringSettings {
    float maxAngle = 35;        ///< deg of the steered wheels at walking pace
    float highSpeedAngle = 8;   ///< deg at highSpeed and above
    float highSpeed = 25;       ///< m/s
    float rate = 90;            ///< deg/s the wheels turn towards the asked angle
};

struct SuspensionSettings {
    float restLength = 0.45f;     ///< m, spring length with no load
    float travel = 0.25f;         ///< m the wheel may move either way from the rest length
    /// Per kg of truck, so one setting suits any mass: N/m per kg (1/s^2). Sag under the truck's own
    /// weight is g / (wheel count * stiffness).
    float stiffness = 40;
    float compressionDamping = 3.5f;  ///< N s/m per kg
    float reboundDamping = 4.5f;      ///< N s/m per kg
    float antiRoll = 30;              ///< N/m per kg, of the compression difference across an axle
    /// N/m per kg of the rubber stop a wheel meets at the end of its travel, and its damping (N s/m per kg).
    float bumpStop = 500;
    float bumpStopDamping = 25;
    /// 0..1: how high on the body the tyres' side forces act (1 at the road, 0 at the centre of mass).
    float rollInfluence = 0.35f;
};

struct TyreSettings {
    float radius = 0.5f;  ///< m
    float width = 0.3f;   ///< m (drawing only)
    float grip = 1.0f;    ///< friction coefficient against the road
};

struct ResistanceSettings {
    float dragArea = 3.5f;              ///< m^2, drag coefficient times frontal area
    float rollingResistance = 0.012f;   ///< share of the weight that rolling costs
    float airDensity = 1.2f;            ///< kg/m^3
};

struct TruckSettings {
    EngineSettings engine;
    GearboxSettings gearbox;
    BrakeSettings brakes;
    SteeringSettings steering;
    SuspensionSettings suspension;
    TyreSettings tyres;
    ResistanceSettings resistance;
};

/// One wheel: where its suspension is fixed to the body and what it does.
struct WheelPlacement {
    /// m, in the truck's own frame: the top of the suspension. The wheel centre hangs restLength below
    /// it with no load.
    engine::Vec3 hardPoint{0};
    bool steered = false;
    bool driven = false;
    bool handbrake = false;  ///< the handbrake holds this wheel
    /// Wheels of one axle (same index) share an anti-roll bar.
    int axle = 0;
    /// Drawn wheel: placed and turned at the wheel's centre each frame. Optional.
    engine::Ref<engine::GameObject> visual;
};

}  // namespace vehicle
