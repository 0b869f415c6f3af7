// A driver that follows a path (a road's centre line) at speeds that keep loose cargo aboard: it plans
// a speed for every point from the bends and crests ahead and the braking needed to meet them, steers
// by pure pursuit of a point ahead, and works throttle and brake to hold the planned speed.
//
// It drives only through the truck's DriveInput, as a player does; it never moves the truck or the
// cargo. While enabled it takes the wheel from the PlayerInput on the same object and hands it back
// when disabled.
#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "vehicle/DrivePath.h"

namespace vehicle {

class DriveInput;
class PlayerInput;
class TruckController;

class Autopilot : public engine::Component {
public:
    float maxSpeed = 22;                ///< m/s, never faster
    float lateralAcceleration = 2.5f;   ///< m/s^2 a bend may ask of the cargo
    float crestAcceleration = 2.5f;     ///< m/s^2 of lift a crest or bump may ask of it
    float dipAcceleration = 4;          ///< m/s^2 a dip may press it down with
    float braking = 2;                  ///< m/s^2 planned when slowing for what comes
    float lookAheadTime = 0.6f;         ///< s of travel to the point it steers at
    float minLookAhead = 5;             ///< m
    float maxLookAhead = 30;            ///< m
    float speedLead = 0.6f;             ///< s: it aims at the speed planned this far ahead
    float throttleGain = 0.5f;          ///< throttle per m/s short of the planned speed
    float brakeGain = 0.35f;            ///< brake per m/s over it

    void SetPath(DrivePath path);
    const DrivePath& Path() const { return path_; }
    /// Plans the speeds again (after a setting above changed).
    void Plan();
    /// m/s planned at a distance along the path.
    float PlannedSpeed(float distance) const;
    /// m/s: the slowest planned over `stretch` metres from `distance` on.
    float SlowestAhead(float distance, float stretch) const;
    float TargetSpeed() const { return target_; }  ///< m/s it aims at now
    const PathTracker& Tracker() const { return tracker_; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void FixedUpdate() override;

private:
    float SteerTowards(const engine::Vec3& point) const;
    size_t PointBefore(float distance) const;

    DrivePath path_;
    std::vector<float> planned_;  ///< m/s at each path point
    PathTracker tracker_{&path_};
    engine::Ref<DriveInput> input_;
    engine::Ref<TruckController> truck_;
    engine::Ref<PlayerInput> player_;
    bool tookPlayer_ = false;
    float target_ = 0;
    float throttle_ = 0;
};

}  // namespace vehicle
