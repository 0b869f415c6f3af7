/*
 * Turns wheel speed into engine speed through the current gear's ratio, and moves one gear at a
 * time when that leaves the band between the two shift points. Each such shift starts a countdown
 * that holds off the next one, while entering or leaving reverse clears it.
 */
#include "vehicle/Gearbox.h"

#include <algorithm>

namespace vehicle {

float Gearbox::TotalRatio(const GearboxSettings& settings) const {
    if (gear_ == reverse) return settings.reverseRatio * settings.finalDrive;
    if (settings.ratios.empty()) return settings.finalDrive;
    const int index = std::clamp(gear_ - 1, 0, static_cast<int>(settings.ratios.size()) - 1);
    return settings.ratios[static_cast<size_t>(index)] * settings.finalDrive;
}

void Gearbox::SelectReverse() {
    if (gear_ == reverse) return;
    gear_ = reverse;
    shiftLeft_ = 0;
}

void Gearbox::SelectForward() {
    if (gear_ != reverse) return;
    gear_ = 1;
    shiftLeft_ = 0;
}

void Gearbox::Update(const GearboxSettings& settings, float wheelRpm, float dt) {
    shiftLeft_ = std::max(0.0f, shiftLeft_ - dt);
    if (gear_ == reverse || Shifting()) return;
    // With no ratios this is 0, so first gear stays put and neither branch indexes the empty list.
    const int top = static_cast<int>(settings.ratios.size());
    const float engineRpm = wheelRpm * TotalRatio(settings);
    if (engineRpm > settings.upshiftRpm && gear_ < top) {
        ++gear_;
        shiftLeft_ = settings.shiftTime;
    } else if (engineRpm < settings.downshiftRpm && gear_ > 1) {
        // Only when the lower gear would not throw the engine straight past the upshift point.
        const float lower = wheelRpm * settings.ratios[static_cast<size_t>(gear_ - 2)] * settings.finalDrive;
        // With an upshift point of 2400, a lower gear that would give 2500 is refused, or the box
        // would hop between the two gears.
        if (lower < settings.upshiftRpm) {
            --gear_;
            shiftLeft_ = settings.shiftTime;
        }
    }
}

}  // namespace vehicle
