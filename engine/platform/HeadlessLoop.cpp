/*
 * Runs the game's frames back to back with a fixed time step and a render device that shows
 * nothing. Run sets the screen size, adds the renderer if asked, then steps the engine until the
 * frame count is reached, the hook says stop or the game quits. The result carries the reason and
 * the frames run.
 */
#include "engine/platform/HeadlessLoop.h"

#include <cmath>

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Screen.h"
#include "engine/render/NullRenderDevice.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiPainter.h"

namespace engine {

LoopEnd HeadlessLoop::Run(const HeadlessOptions& options) {
    Screen::width = options.width;
    Screen::height = options.height;
    EventSystem::Install();
    NullRenderDevice device(options.countDraws);
    RenderSystem renderer(device);
    renderer.SetUiPass(UiPainter::Paint);
    if (options.render) Engine::AddSystem(&renderer);
    const bool wasSeen = Screen::seen;
    Screen::seen = options.countDraws;

    // Whole frames: S seconds are S x 60 frames, however the sum of the steps rounds.
    long long frames = options.seconds ? std::llround(*options.seconds / options.frameSeconds) : -1;
    LoopEnd end;
    // A negative count means no limit. Leaving by this condition keeps the default reason, TimeUp.
    while (frames < 0 || end.frames < frames) {
        if (options.beforeFrame && !options.beforeFrame()) {
            end.reason = LoopEnd::Reason::Stopped;
            break;
        }
        Engine::Frame(options.frameSeconds);
        ++end.frames;
        if (end.frames == 1) Application::LogFirstFrame("stepped");
        if (Engine::QuitRequested()) {
            end.reason = LoopEnd::Reason::Quit;
            end.exitCode = Engine::ExitCode();
            break;
        }
    }
    // The renderer is a local, so the engine must let go of it before Run returns.
    Engine::RemoveSystem(&renderer);
    Screen::seen = wasSeen;
    return end;
}

}  // namespace engine
