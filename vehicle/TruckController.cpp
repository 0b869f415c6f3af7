// TruckController sections: vehicle lifetime; the physics step (direction, gearbox, engine, brakes,
// steering, anti-roll, resistance); the frame (wheels and sound); readouts.
#include "vehicle/TruckController.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "vehicle/DriveInput.h"
#include "vehicle/RaycastTruck.h"

using engine::Vec3;

namespace vehicle {

namespace {
constexpr float rpmPerRadPerSecond = 30.0f / engine::Math::Pi;
/// m/s under which the truck counts as standing.
constexpr float standing = 0.4f;
}  // namespace

// Both are defined here because the header only forward-declares RaycastTruck, and unique_ptr
// needs the complete type to destroy it.
TruckController::TruckController() = default;
TruckController::~TruckController() = default;

// ---- vehicle lifetime ----

void TruckController::Awake() {
    // The references are taken once here; the physics step later tolerates a missing body by doing
    // nothing.
    body_ = GetComponent<engine::Rigidbody>();
    input_ = GetComponent<DriveInput>();
    if (!input_) input_ = gameObject->AddComponent<DriveInput>();
    if (engine::Rigidbody* body = body_.Get()) {
        // The body is rebuilt whenever its colliders change; the vehicle follows it.
        attachListener_ = body->bodyAttached.Add([this](engine::BodyId) {
            // A body rebuilt while this component is off is skipped, since OnEnable builds the
            // vehicle anyway.
            if (isActiveAndEnabled()) Build();
        });
    } else {
        engine::Log::Error(engine::Str("TruckController on \"", gameObject->name, "\" needs a Rigidbody on the same object"));
    }
    // Starts the readout at idle, so the engine sound has a sensible pitch before the first
    // physics step.
    engineRpm_ = settings.engine.idleRpm;
}

void TruckController::OnEnable() { Build(); }

void TruckController::OnDisable() { truck_.reset(); }

// The listener captures this, so it has to be removed before the component goes, or a later body
// rebuild would call into a dead object.
void TruckController::OnDestroy() {
    truck_.reset();
    if (engine::Rigidbody* body = body_.Get()) body->bodyAttached.Remove(attachListener_);
}

// Can be called repeatedly, from OnEnable and from the body listener. The old vehicle is released
// first, so two never exist for the same body; without a body truck_ stays null, which the other
// methods check.
void TruckController::Build() {
    truck_.reset();
    const engine::Rigidbody* body = body_.Get();
    if (!body) return;
    truck_ = RaycastTruck::Create(*body, settings, wheels);
}

// ---- the physics step ----

void TruckController::FixedUpdate() {
    // A vehicle that reports itself invalid is dropped before use. It stays null until the next
    // Build, and each step until then ends two lines below.
    if (truck_ && !truck_->Valid()) truck_.reset();
    engine::Rigidbody* body = body_.Get();
    if (!truck_ || !body) return;
    const bool kinematic = body->isKinematic();
    // Set every step, so switching the body between kinematic and dynamic takes effect without a
    // rebuild.
    truck_->SetStepping(!kinematic);
    if (kinematic) {
        throttle_ = 0;
        engineRpm_ = settings.engine.idleRpm;
        return;
    }
    const float dt = engine::Time::fixedDeltaTime;
    Drive(dt);
    ApplyAntiRoll();
    ApplyBumpStops(dt);
    ApplyResistance(Speed());
}

// Turns the driver's command into one engine force, brake force and steering angle per wheel. The
// order matters: direction picks the gear, the gear gives the ratio, and the ratio gives revs and
// torque. Needs a body and a live truck_, which FixedUpdate has checked.
void TruckController::Drive(float dt) {
    const DriveCommand command = input_ ? input_->command : DriveCommand{};
    const float speed = Speed();
    engine::Rigidbody& body = *body_.Get();
    // A sleeping body would not react to the new wheel forces, so any input wakes it first.
    if (command.throttle > 0 || command.brake > 0 || command.steer != 0 || command.handbrake) body.WakeUp();

    // Brake held at a standstill drives backwards; throttle at a standstill drives forwards again.
    if (!reversing_ && command.brake > 0.1f && command.throttle <= 0.01f && speed < standing) reversing_ = true;
    // The two switches need opposite pedals, so one step cannot flip both ways. Holding both
    // pedals changes nothing.
    if (reversing_ && command.throttle > 0.1f && command.brake <= 0.01f && speed > -standing) reversing_ = false;
    if (reversing_) gearbox_.SelectReverse();
    else gearbox_.SelectForward();
    // In reverse the pedals swap roles: the brake pedal drives backwards and the throttle slows
    // the truck.
    const float drive = reversing_ ? command.brake : command.throttle;
    const float pedal = reversing_ ? command.throttle : command.brake;

    const EngineSettings& engineSettings = settings.engine;
    const float radius = settings.tyres.radius;
    // Road speed to wheel revs: 10 m/s on a 0.5 m radius is 20 rad/s, about 191 rev/min. The
    // absolute value keeps revs positive in reverse.
    const float wheelRpm = std::abs(speed) / radius * rpmPerRadPerSecond;
    gearbox_.Update(settings.gearbox, wheelRpm, dt);
    const float ratio = gearbox_.TotalRatio(settings.gearbox);
    float rpm = wheelRpm * ratio;
    // The clutch slips below the launch speed, so the engine pulls from a standstill.
    const float slipping = engineSettings.idleRpm + (engineSettings.launchRpm - engineSettings.idleRpm) * drive;
    // Standing with half throttle, the wheels give 0 and the slipping clutch 800 + 600 * 0.5 =
    // 1100 rev/min, so the engine runs at 1100.
    rpm = std::max({rpm, slipping, engineSettings.idleRpm});
    // Only the readout is capped, at 3360 with the default settings. Torque below uses the
    // uncapped rpm, so beyond maxRpm the curve gives zero and the governor works.
    engineRpm_ = std::min(rpm, engineSettings.maxRpm * 1.05f);

    const bool shifting = gearbox_.Shifting();
    // No drive passes while a gear changes; the sound volume dips too, as it follows throttle_.
    throttle_ = shifting ? 0 : drive;
    const float torque = engineSettings.TorqueAt(rpm) * throttle_;
    // Torque at the crank becomes force at the road: 375 N m with a total ratio of 20 and 0.85
    // efficiency on a 0.5 m wheel is 12750 N.
    const float wheelForce = torque * ratio * settings.gearbox.efficiency / radius;  // N over the driven wheels
    // Engine braking needs a released pedal and a moving truck. Below the standing speed the hold
    // force takes over.
    const float engineBrake = drive <= 0.01f && std::abs(speed) > standing
                                  ? engineSettings.engineBrakeTorque * ratio / radius
                                  : 0.0f;

    int driven = 0, handbrakeWheels = 0;
    for (const WheelPlacement& w : wheels) {
        driven += w.driven;
        handbrakeWheels += w.handbrake;
    }
    const int count = truck_->WheelCount();
    const bool holding = std::abs(speed) < standing && drive <= 0.01f;
    // One wheel may hang in the air and the truck is still held; with more off the ground, the
    // slope's pull is left alone.
    if (holding && WheelsOnGround() >= count - 1) HoldAgainstSlope(body);
    const float maxAngle = MaxSteerAngle();
    const float wanted = std::clamp(command.steer, -1.0f, 1.0f) * maxAngle;
    const float turn = settings.steering.rate * dt;
    // Moves towards the wanted angle by at most rate * dt: at 90 deg/s and a 0.02 s step, 1.8
    // degrees.
    steerAngle_ = std::clamp(wanted, steerAngle_ - turn, steerAngle_ + turn);

    for (int i = 0; i < count && i < static_cast<int>(wheels.size()); ++i) {
        const WheelPlacement& w = wheels[static_cast<size_t>(i)];
        const float push = w.driven && driven > 0 ? wheelForce / static_cast<float>(driven) : 0.0f;
        // wheelForce carries no direction, so reverse is made by the sign here.
        truck_->SetEngineForce(i, reversing_ ? -push : push);
        float brake = pedal * settings.brakes.brakeForce / static_cast<float>(count);
        if (holding) brake += settings.brakes.holdForce / static_cast<float>(count);
        if (w.driven && driven > 0) brake += engineBrake / static_cast<float>(driven);
        // The division is safe from zero: a wheel with the handbrake flag was counted above.
        if (command.handbrake && w.handbrake) brake += settings.brakes.handbrakeForce / static_cast<float>(handbrakeWheels);
        truck_->SetBrakeForce(i, brake, dt);
        truck_->SetSteering(i, w.steered ? steerAngle_ : 0.0f);
    }
}

void TruckController::HoldAgainstSlope(engine::Rigidbody& body) {
    // Bullet's tyres act after the body has moved, so on a slope a braked truck would creep down a
    // little every step. Held, the pull of the slope is taken away before the step instead.
    const Vec3 up = transform->Up();
    const Vec3 gravity = engine::Physics::gravity();
    // Removes the part of gravity along the truck's up axis, leaving the pull along the ground it
    // stands on. On a 10 degree slope that is about 1.7 m/s^2, or 13600 N for 8000 kg.
    const Vec3 alongGround = gravity - up * glm::dot(gravity, up);
    Vec3 hold = -alongGround * body.mass();
    const float most = settings.brakes.holdForce;
    // Steeper slopes exceed holdForce: with 20000 N and 8000 kg the limit is about 15 degrees,
    // beyond which part of the pull remains.
    if (glm::length(hold) > most) hold = glm::normalize(hold) * most;
    body.AddForce(hold);
}

void TruckController::ApplyAntiRoll() {
    // Each axle's bar lifts the side that is squeezed more and lowers the other: a pure twist.
    engine::Rigidbody& body = *body_.Get();
    const Vec3 up = transform->Up();
    const float perMetre = settings.suspension.antiRoll * body.mass();  // N/m
    const int count = std::min(truck_->WheelCount(), static_cast<int>(wheels.size()));
    for (int a = 0; a < count; ++a) {
        for (int b = a + 1; b < count; ++b) {
            const WheelPlacement& left = wheels[static_cast<size_t>(a)];
            const WheelPlacement& right = wheels[static_cast<size_t>(b)];
            // Pairs on different axles or on the same side are skipped. Starting b at a + 1 visits
            // each pair once, so no bar acts twice.
            if (left.axle != right.axle || (left.hardPoint.x < 0) == (right.hardPoint.x < 0)) continue;
            if (!truck_->InContact(a) || !truck_->InContact(b)) continue;
            // The sign follows the compressions, so it does not matter which of the two is really
            // the left wheel. With 30 N/m per kg and 8000 kg, a 0.05 m difference gives 12000 N up
            // at one side and down at the other.
            const float force = (truck_->Compression(a) - truck_->Compression(b)) * perMetre;
            body.AddForceAtPosition(up * force, truck_->HardPoint(a));
            body.AddForceAtPosition(up * -force, truck_->HardPoint(b));
        }
    }
}

void TruckController::ApplyBumpStops(float dt) {
    // Bullet holds a spring at the end of its travel and lets the wheel sink into a bump; the stop
    // pushes back hard instead, so a bump taken fast kicks the truck as it should.
    engine::Rigidbody& body = *body_.Get();
    const Vec3 up = transform->Up();
    const int count = truck_->WheelCount();
    overtravel_.resize(static_cast<size_t>(count), 0.0f);
    for (int i = 0; i < count; ++i) {
        const float over = truck_->Overtravel(i);
        const float rate = (over - overtravel_[static_cast<size_t>(i)]) / dt;
        // Stored before the early exit, so a wheel that has left its stop starts the next hit from
        // a current value and the rate stays true.
        overtravel_[static_cast<size_t>(i)] = over;
        if (over <= 0) continue;
        const float push = body.mass() * (settings.suspension.bumpStop * over + settings.suspension.bumpStopDamping * rate);
        // While the wheel springs back the damping term is negative and can outweigh the stop: 500
        // * 0.02 - 25 * 0.5 = -2.5. Such a push is dropped, so the stop never pulls the body down.
        if (push > 0) body.AddForceAtPosition(up * push, truck_->HardPoint(i));
    }
}

void TruckController::ApplyResistance(float speed) {
    engine::Rigidbody& body = *body_.Get();
    const Vec3 velocity = body.velocity();
    const float v = glm::length(velocity);
    if (v < 1e-3f) return;
    const ResistanceSettings& r = settings.resistance;
    // Drag grows with the square of speed, as velocity is multiplied by its own length: at 20 m/s,
    // 0.5 * 1.2 * 3.5 * 400 = 840 N against the motion.
    Vec3 force = -velocity * (0.5f * r.airDensity * r.dragArea * v);
    if (WheelsOnGround() > 0) {
        // Rolling resistance fades out near a standstill, so it never pushes the truck backwards.
        const float fade = std::min(std::abs(speed) / 1.0f, 1.0f);
        const float sign = speed >= 0 ? 1.0f : -1.0f;
        // For 8000 kg this is about 942 N from 1 m/s upwards, and half of that at 0.5 m/s.
        force -= transform->Forward() * (sign * fade * r.rollingResistance * body.mass() * 9.81f);
    }
    body.AddForce(force);
}

// ---- the frame ----

void TruckController::LateUpdate() {
    // The wheels are only drawn: nobody sees them headless.
    if (engine::Screen::seen) PlaceWheels();
    if (engine::AudioSource* sound = engineSound.Get()) {
        const EngineSettings& e = settings.engine;
        // At least 1, so equal idle and maximum revs cannot divide by zero.
        const float span = std::max(e.maxRpm - e.idleRpm, 1.0f);
        // Revs may pass 1, so the pitch can rise a little above maxPitch when the engine overruns
        // its governed speed.
        const float revs = std::clamp((engineRpm_ - e.idleRpm) / span, 0.0f, 1.2f);
        sound->pitch = idlePitch + (maxPitch - idlePitch) * revs;
        sound->volume = 0.55f + 0.45f * throttle_;
    }
}

void TruckController::PlaceWheels() {
    // Frames run apart from the physics step, so its validity check does not cover this one.
    if (!truck_ || !truck_->Valid()) return;
    const int count = std::min(truck_->WheelCount(), static_cast<int>(wheels.size()));
    for (int i = 0; i < count; ++i) {
        engine::GameObject* visual = wheels[static_cast<size_t>(i)].visual.Get();
        if (!visual) continue;
        Vec3 position;
        engine::Quat rotation;
        truck_->WheelPose(i, position, rotation);
        visual->transform->SetPositionAndRotation(position, rotation);
    }
}

// ---- readouts ----

float TruckController::Speed() const {
    const engine::Rigidbody* body = body_.Get();
    // Projected on the forward axis, so sideways sliding does not count as speed.
    return body ? glm::dot(body->velocity(), transform->Forward()) : 0.0f;
}

float TruckController::MaxSteerAngle() const {
    const SteeringSettings& s = settings.steering;
    // With the defaults, 12.5 m/s gives t = 0.5 and 35 - 27 * 0.5 = 21.5 degrees. A highSpeed of
    // zero or less selects highSpeedAngle at any speed.
    const float t = s.highSpeed > 0 ? std::clamp(std::abs(Speed()) / s.highSpeed, 0.0f, 1.0f) : 1.0f;
    return s.maxAngle + (s.highSpeedAngle - s.maxAngle) * t;
}

float TruckController::Wheelbase() const {
    float steeredZ = 0, otherZ = 0;
    int steered = 0, other = 0;
    for (const WheelPlacement& w : wheels) {
        if (w.steered) {
            steeredZ += w.hardPoint.z;
            ++steered;
        } else {
            otherZ += w.hardPoint.z;
            ++other;
        }
    }
    if (steered == 0 || other == 0) return 0;
    // Compares average positions: steered wheels at z = 2 and others at -1 and -2 give 3.5 m.
    // Without both kinds the result is 0, so callers must not divide by it unchecked.
    return std::abs(steeredZ / static_cast<float>(steered) - otherZ / static_cast<float>(other));
}

bool TruckController::Ready() const { return truck_ && truck_->Valid(); }

int TruckController::WheelsOnGround() const {
    if (!Ready()) return 0;
    int n = 0;
    for (int i = 0; i < truck_->WheelCount(); ++i) n += truck_->InContact(i);
    return n;
}

bool TruckController::WheelOnGround(int wheel) const {
    // Ready comes first, because truck_ may be null; an index out of range reads as not touching.
    return Ready() && wheel >= 0 && wheel < truck_->WheelCount() && truck_->InContact(wheel);
}

float TruckController::Compression(int wheel) const {
    return Ready() && wheel >= 0 && wheel < truck_->WheelCount() ? truck_->Compression(wheel) : 0.0f;
}

}  // namespace vehicle
