#include "vehicle/Autopilot.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "vehicle/DriveInput.h"
#include "vehicle/PlayerInput.h"
#include "vehicle/TruckController.h"

using engine::Vec3;

namespace vehicle {

void Autopilot::SetPath(DrivePath path) {
    path_ = std::move(path);
    tracker_.SetPath(&path_);
    Plan();
}

void Autopilot::Plan() {
    const size_t n = path_.Count();
    planned_.assign(n, maxSpeed);
    if (path_.Empty()) return;
    for (size_t i = 0; i < n; ++i) {
        const float s = path_.DistanceOf(i);
        float v = maxSpeed;
        const float bend = std::abs(path_.CurvatureAt(s));
        if (bend > 1e-5f) v = std::min(v, std::sqrt(lateralAcceleration / bend));
        const float crest = path_.CrestAt(s);
        if (crest < -1e-5f) v = std::min(v, std::sqrt(crestAcceleration / -crest));
        if (crest > 1e-5f) v = std::min(v, std::sqrt(dipAcceleration / crest));
        planned_[i] = v;
    }
    // Slow down in time: no point may be faster than braking can bring to the next one. Twice round a
    // loop carries the bends near its start back over its end.
    const int passes = path_.Closed() ? 2 : 1;
    for (int pass = 0; pass < passes; ++pass) {
        for (size_t k = n; k-- > 0;) {
            const size_t next = k + 1 < n ? k + 1 : (path_.Closed() ? 0 : n);
            if (next == n) continue;
            float gap = next == 0 ? path_.Length() - path_.DistanceOf(k) : path_.DistanceOf(next) - path_.DistanceOf(k);
            gap = std::max(gap, 0.0f);
            planned_[k] = std::min(planned_[k], std::sqrt(planned_[next] * planned_[next] + 2 * braking * gap));
        }
    }
}

size_t Autopilot::PointBefore(float distance) const {
    const float d = path_.Wrap(distance);
    size_t lo = 0, hi = path_.Count() - 1;
    if (path_.DistanceOf(hi) <= d) return hi;
    while (hi - lo > 1) {
        const size_t mid = (lo + hi) / 2;
        (path_.DistanceOf(mid) <= d ? lo : hi) = mid;
    }
    return lo;
}

float Autopilot::PlannedSpeed(float distance) const {
    if (planned_.empty() || path_.Empty()) return 0;
    const size_t i = PointBefore(distance);
    const size_t next = i + 1 < planned_.size() ? i + 1 : (path_.Closed() ? 0 : i);
    return std::min(planned_[i], planned_[next]);
}

float Autopilot::SlowestAhead(float distance, float stretch) const {
    if (planned_.empty() || path_.Empty()) return 0;
    // Point by point from the one before `distance` to the first one past the stretch.
    size_t i = PointBefore(distance);
    float slowest = planned_[i];
    float covered = 0;
    while (covered < stretch) {
        const size_t next = i + 1 < planned_.size() ? i + 1 : 0;
        if (next == 0 && !path_.Closed()) break;
        covered += next == 0 ? path_.Length() - path_.DistanceOf(i) : path_.DistanceOf(next) - path_.DistanceOf(i);
        slowest = std::min(slowest, planned_[next]);
        i = next;
    }
    return slowest;
}

void Autopilot::Awake() {
    input_ = GetComponent<DriveInput>();
    if (!input_) input_ = gameObject->AddComponent<DriveInput>();
    truck_ = GetComponent<TruckController>();
    player_ = GetComponent<PlayerInput>();
}

void Autopilot::OnEnable() {
    if (PlayerInput* player = player_.Get(); player && player->enabled()) {
        player->SetEnabled(false);
        tookPlayer_ = true;
    }
    // Wherever the truck stands now, it picks the path up from the nearest point.
    tracker_.SetPath(&path_);
    throttle_ = 0;
}

void Autopilot::OnDisable() {
    if (DriveInput* input = input_.Get()) input->command = DriveCommand{};
    if (PlayerInput* player = player_.Get(); player && tookPlayer_) player->SetEnabled(true);
    tookPlayer_ = false;
}

float Autopilot::SteerTowards(const Vec3& point) const {
    const TruckController* truck = truck_.Get();
    const Vec3 local = glm::inverse(transform->Rotation()) * (point - transform->Position());
    const float reach2 = local.x * local.x + local.z * local.z;
    if (reach2 < 1e-4f || !truck) return 0;
    // Pure pursuit: the arc through the truck and the point, and the wheel angle that drives it.
    const float bend = 2 * local.x / reach2;
    const float angle = std::atan(bend * std::max(truck->Wheelbase(), 1.0f)) * engine::Math::Rad2Deg;
    const float most = std::max(truck->MaxSteerAngle(), 1.0f);
    return std::clamp(angle / most, -1.0f, 1.0f);
}

void Autopilot::FixedUpdate() {
    DriveInput* input = input_.Get();
    const TruckController* truck = truck_.Get();
    if (!input || path_.Empty()) return;
    tracker_.Update(transform->Position());
    const float speed = truck ? truck->Speed() : 0.0f;
    const float along = tracker_.Along();

    const float ahead = std::clamp(minLookAhead + lookAheadTime * std::max(speed, 0.0f), minLookAhead, maxLookAhead);
    DriveCommand command;
    command.steer = SteerTowards(path_.PointAt(along + ahead));

    // The slowest speed planned over the stretch it will cover before throttle or brake bite.
    target_ = SlowestAhead(along, std::max(speed, 0.0f) * speedLead + 1.0f);
    const float error = target_ - speed;
    const float dt = engine::Time::fixedDeltaTime;
    // Throttle moves at a limited rate: no sudden shove for the cargo.
    const float wanted = std::clamp(error * throttleGain + 0.15f, 0.0f, 1.0f);
    throttle_ += std::clamp(wanted - throttle_, -3 * dt, 1.5f * dt);
    if (error < -0.4f) {
        command.throttle = 0;
        throttle_ = 0;
        command.brake = std::clamp(-error * brakeGain, 0.0f, 1.0f);
    } else {
        command.throttle = error > 0 ? throttle_ : std::min(throttle_, 0.15f);
    }
    input->command = command;
}

}  // namespace vehicle
