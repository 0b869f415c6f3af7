// The test track built into a scene: sun, ground, the road of TestTrackLayout, one truck with its
// cargo on the start line, an autopilot on the truck (switched on or off) and a lap recorder. The
// TestTrack scene adds the camera and the controls; tests and benchmarks use this part alone.
#pragma once
#include "engine/core/Scene.h"

namespace vehicle {
class Autopilot;
class CargoBay;
}  // namespace vehicle

namespace game {

class LapRecorder;
struct TruckModel;
struct CargoLoad;

struct TestTrackParts {
    engine::GameObject* truck = nullptr;
    engine::GameObject* goods = nullptr;
    vehicle::Autopilot* autopilot = nullptr;
    vehicle::CargoBay* bay = nullptr;
    LapRecorder* laps = nullptr;
};

class TestTrack {
public:
    /// Builds into `scene`, which need not be the active one yet. `start` is the distance along the
    /// loop where the truck stands (TestTrackLayout::Get().start when negative).
    static TestTrackParts Build(engine::Scene& scene, const TruckModel& truck, const CargoLoad& cargo, bool autopilot,
                                float start = -1);
};

}  // namespace game
