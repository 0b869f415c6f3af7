// The game without a window: frames of 1/60 s of game time, one after another as fast as the
// machine allows, on the null render device. Nobody sees its frames, so unless draws are to be
// counted the render system gathers nothing; the interface is still laid out on demand for
// pointer presses. Tests, the scripted player and the autopilot run on it.
#pragma once
#include <functional>
#include <optional>

#include "engine/platform/LoopEnd.h"

namespace engine {

struct HeadlessOptions {
    std::optional<double> seconds;      ///< s of game time to run; none runs until the game quits
    double frameSeconds = 1.0 / 60.0;   ///< s of time per frame
    int width = 1280;                   ///< px, the screen the interface is laid out for
    int height = 720;                   ///< px
    bool render = true;                 ///< run the render system on the null device
    /// The null device counts what each frame would draw (culling, batching and the interface
    /// painted, as in a window); off, frames cost no drawing work.
    bool countDraws = false;
    /// Called before each frame; false ends the loop (Reason::Stopped).
    std::function<bool()> beforeFrame;
};

class HeadlessLoop {
public:
    static LoopEnd Run(const HeadlessOptions& options);
};

}  // namespace engine
