// The automatic gearbox: picks a forward gear from the engine speed the wheels imply, holds reverse
// while asked, and cuts the drive for a moment while it changes gear.
#pragma once
#include "vehicle/TruckSettings.h"

namespace vehicle {

class Gearbox {
public:
    static constexpr int reverse = -1;

    int gear() const { return gear_; }  ///< -1 reverse, 1 first, up to the top gear
    bool Shifting() const { return shiftLeft_ > 0; }
    /// Gear ratio times the final drive, always positive.
    float TotalRatio(const GearboxSettings& settings) const;

    void SelectReverse();
    /// Back to first gear after reverse; a forward gear stays as it is.
    void SelectForward();
    /// One step: `wheelRpm` is how fast the driven wheels turn (rev/min, not negative).
    void Update(const GearboxSettings& settings, float wheelRpm, float dt);

private:
    int gear_ = 1;
    float shiftLeft_ = 0;  ///< s
};

}  // namespace vehicle
