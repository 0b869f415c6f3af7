/*
 * Interpolates full-throttle torque from the engine's curve, and samples that same lookup from
 * idle to maximum revs to find the peak power.
 */
#include "vehicle/TruckSettings.h"

#include <algorithm>

namespace vehicle {

float EngineSettings::TorqueAt(float rpm) const {
    if (torqueCurve.empty() || rpm > maxRpm) return 0;
    if (rpm <= torqueCurve.front().rpm) return torqueCurve.front().torque;
    for (size_t i = 1; i < torqueCurve.size(); ++i) {
        const TorquePoint& a = torqueCurve[i - 1];
        const TorquePoint& b = torqueCurve[i];
        if (rpm <= b.rpm) {
            const float span = b.rpm - a.rpm;
            // At 1100 rev/min on the default curve, t = 300 / 600 = 0.5 and the torque is 600 +
            // 300 * 0.5 = 750 N m.
            const float t = span > 0 ? (rpm - a.rpm) / span : 1.0f;
            return a.torque + (b.torque - a.torque) * t;
        }
    }
    return torqueCurve.back().torque;
}

float EngineSettings::PeakPower() const {
    float best = 0;
    // Fine steps: the curve is piecewise linear, its power piecewise quadratic.
    for (float rpm = idleRpm; rpm <= maxRpm; rpm += 10)
        best = std::max(best, TorqueAt(rpm) * rpm * engine::Math::Pi / 30.0f / 1000.0f);
    return best;
}

}  // namespace vehicle
