// Times laps of a loop: progress of the truck along the loop's centre line, the lap time and top
// speed of each lap, and whether every piece of cargo is still in the truck's cargo bay. With a lap
// count it ends the run after that many laps: exit status 0 when the cargo stayed aboard throughout,
// 1 when it did not (or a lap took too long).
#pragma once
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "vehicle/DrivePath.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace engine {
class Rigidbody;
}

namespace vehicle {
class CargoBay;
class TruckController;
}

namespace game {

struct LapResult {
    int lap = 0;
    float time = 0;      ///< s of game time
    float topSpeed = 0;  ///< m/s
    bool cargoAboard = true;
};

class LapRecorder : public engine::Component {
public:
    engine::Ref<engine::GameObject> truck;
    engine::Ref<vehicle::CargoBay> bay;
    /// The pieces of cargo (bodies); any that leaves the bay counts as lost for good.
    std::vector<engine::Ref<engine::GameObject>> cargo;
    int laps = 0;               ///< 0: record laps without end
    float lapTimeLimit = 600;   ///< s; a lap that takes longer ends the run
    std::ostream* out = nullptr;  ///< lap lines go here (and to the log when null)
    engine::Ref<engine::Text> readout;  ///< optional: speed, gear and lap on screen

    void SetPath(vehicle::DrivePath path);
    const std::vector<LapResult>& Results() const { return results_; }
    bool CargoAboard() const;   ///< every piece still in the bay
    float LapTime() const { return lapTime_; }
    const vehicle::PathTracker& Tracker() const { return tracker_; }

    /// "lap 1  time 95.34 s  top speed 72.1 km/h  cargo aboard: yes"
    static std::string Line(const LapResult& result);

    void FixedUpdate() override;
    void LateUpdate() override;

private:
    void Finish(const LapResult& result);
    void End(int status, const std::string& line);

    engine::Ref<engine::Rigidbody> body_;
    engine::Ref<vehicle::TruckController> controller_;
    vehicle::DrivePath path_;
    vehicle::PathTracker tracker_{&path_};
    std::vector<LapResult> results_;
    std::vector<bool> lost_;
    float lapTime_ = 0;
    float lapTop_ = 0;
    bool ended_ = false;
};

}  // namespace game
