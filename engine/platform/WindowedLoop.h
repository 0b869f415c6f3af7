// The game in a window: each frame reads the window's events, keeps the screen size current,
// runs the engine's frame for the real time that passed and presents it, at the display's rate.
// Optionally writes a PNG of the frame shown at a given game time and ends (screenshots).
#pragma once
#include <functional>
#include <optional>
#include <string>

#include "engine/platform/LoopEnd.h"
#include "engine/platform/SdlWindow.h"

namespace engine {

struct WindowedOptions {
    WindowOptions window;
    std::optional<double> seconds;       ///< s of game time after which the loop ends; none: until closed or quit
    std::optional<double> screenshotAt;  ///< s of game time: the first frame at or past it is written out, then the loop ends
    std::string screenshotPath;          ///< the PNG file for screenshotAt
    /// Steps exactly 1/60 s a frame whatever the clock says, so a screenshot run shows the same
    /// picture every time. Off: frames follow real time.
    bool fixedStep = false;
    /// Called before each frame; false ends the loop (Reason::Stopped).
    std::function<bool()> beforeFrame;
};

class WindowedLoop {
public:
    static LoopEnd Run(const WindowedOptions& options);
    /// Writes a PNG of the next frame drawn and carries on (the scripted player's screenshots).
    /// False when no window is running.
    static bool RequestScreenshot(const std::string& path);
    static constexpr double fixedFrame = 1.0 / 60.0;  ///< s
};

}  // namespace engine
