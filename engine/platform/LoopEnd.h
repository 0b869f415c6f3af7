// How a main loop ended, for the caller to turn into an exit status.
#pragma once
#include <string>

namespace engine {

struct LoopEnd {
    enum class Reason {
        TimeUp,        ///< the asked game time has passed
        Quit,          ///< the game asked to quit (Engine::RequestQuit)
        Stopped,       ///< the caller's per-frame hook said stop
        WindowClosed,  ///< the player closed the window
        Screenshot,    ///< the screenshot was written
        Failed,        ///< no window, no GL, or the screenshot could not be written: see `error`
    };
    Reason reason = Reason::TimeUp;
    int exitCode = 0;       ///< Engine::ExitCode() after Quit; 1 after Failed; 0 otherwise
    long long frames = 0;   ///< frames run
    std::string error;
};

}  // namespace engine
