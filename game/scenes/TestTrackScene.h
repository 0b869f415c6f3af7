// "TestTrack", a development scene: the test loop (long straight, hairpin, slope, bump), one truck
// with its cargo, the chase camera and the on-screen controls. A person drives it; the autopilot can;
// with a lap count it times laps and ends the run (see LapRecorder).
#pragma once
#include <ostream>
#include <string>

#include "engine/core/SceneManager.h"

namespace game {

struct TestTrackOptions {
    int truck = 0;            ///< index in the truck catalog, from 0
    int cargo = 0;            ///< index in the cargo catalog
    bool autopilot = false;   ///< drive by autopilot from the start
    int laps = 0;             ///< laps to time before the run ends; 0 runs on
    std::ostream* out = nullptr;  ///< where lap lines go (the log when null)
};

class TestTrackScene {
public:
    static constexpr const char* name = "TestTrack";
    /// What the next build of the scene uses.
    static inline TestTrackOptions options;

    /// Reads the truck and cargo files of the asset folder (the game's own when empty) and checks the
    /// options against them. Returns 0, or the exit status (2) after writing what is wrong to `err`.
    static int Prepare(const TestTrackOptions& wanted, std::ostream& err, const std::string& folder = "");
    static engine::SceneBuild Build(engine::Scene& scene);
};

}  // namespace game
