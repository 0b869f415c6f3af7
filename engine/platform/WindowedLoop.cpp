/*
 * Drives the engine from a real window until something ends the run, and reports why in a LoopEnd.
 * Each pass updates the screen size, polls input, applies a full screen change, runs one engine
 * frame, serves screenshots and swaps, then waits out the rest of the refresh period and measures
 * the next delta. The full screen state is shared through Screen::fullScreen, which is written
 * back from the window after every change. Screenshot requests arrive through a file-level slot
 * that is open only while the loop runs. Endings inside the loop break out of it, so the cleanup
 * below it still happens.
 */
#include "engine/platform/WindowedLoop.h"

#include <utility>

#include <SDL.h>

#include <chrono>
#include <thread>

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/platform/SdlInput.h"
#include "engine/render/GlRenderDevice.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiPainter.h"

namespace engine {

namespace {
using Clock = std::chrono::steady_clock;

LoopEnd Failure(std::string error) {
    LoopEnd end;
    end.reason = LoopEnd::Reason::Failed;
    end.exitCode = 1;
    end.error = std::move(error);
    return end;
}
bool running = false;
std::string requestedShot;  ///< a screenshot asked for while running; empty when none

}  // namespace

// There is one slot, so a second request before the next drawn frame replaces the first. A request
// made during Engine::Frame gets that same frame.
bool WindowedLoop::RequestScreenshot(const std::string& path) {
    if (!running) return false;
    requestedShot = path;
    return true;
}

LoopEnd WindowedLoop::Run(const WindowedOptions& options) {
    std::string error;
    WindowOptions windowOptions = options.window;
    windowOptions.fullScreen = windowOptions.fullScreen || Screen::fullScreen;
    auto window = SdlWindow::Open(windowOptions, error);
    if (!window) return Failure(error);
    // Needs the GL context that Open made current. Being declared after the window, the device is
    // also destroyed before it, while the context still exists.
    auto device = GlRenderDevice::Create(error);
    if (!device) return Failure("the OpenGL renderer could not start: " + error);
    Log::Info("Renderer: " + device->Description());
    // If only the options asked for full screen, the comparison in the loop would otherwise leave
    // it again on the first pass.
    Screen::fullScreen = window->IsFullScreen();

    SdlInput input(window.get());
    RenderSystem renderer(*device);
    renderer.SetUiPass(UiPainter::Paint);
    Engine::AddSystem(&renderer);
    running = true;
    EventSystem::Install();

    // The swap waits for the display when vsync works; this floor keeps a display without it
    // from running flat out.
    const auto period = std::chrono::duration<double>(1.0 / window->RefreshRate());
    LoopEnd end;
    Clock::time_point last = Clock::now();
    // The first frame has no predecessor to measure, so it gets one refresh period: about 16.7 ms
    // at 60 Hz.
    double delta = period.count();
    for (;;) {
        // The screen's size first: input converts positions with it.
        glm::ivec2 size = window->DrawableSize();
        Screen::width = size.x;
        Screen::height = size.y;
        input.Poll();
        if (input.CloseRequested()) {
            end.reason = LoopEnd::Reason::WindowClosed;
            break;
        }
        // F11 and the game both switch full screen through Screen::fullScreen.
        if (Screen::fullScreen != window->IsFullScreen()) {
            window->SetFullScreen(Screen::fullScreen);
            // Reads back what the window really did: after a failed switch the two agree again,
            // and the loop does not retry every frame.
            Screen::fullScreen = window->IsFullScreen();
            size = window->DrawableSize();
            Screen::width = size.x;
            Screen::height = size.y;
        }
        if (options.beforeFrame && !options.beforeFrame()) {
            end.reason = LoopEnd::Reason::Stopped;
            break;
        }

        Engine::Frame(options.fixedStep ? fixedFrame : delta);
        ++end.frames;

        if (!requestedShot.empty()) {
            // Emptied before writing, so one request gives one attempt. A failure here is only
            // logged, while a failed screenshotAt ends the run with exit code 1.
            std::string path = std::exchange(requestedShot, std::string());
            if (RenderDevice::SavePng(device->ReadPixels(), path)) Log::Info("Screenshot written to " + path);
            else Log::Error("The screenshot could not be written to " + path);
        }
        // Sixty steps of 1/60 s can add up to a hair under 1 s; the tolerance keeps that from
        // costing an extra frame.
        if (options.screenshotAt && Time::time + 1e-9 >= *options.screenshotAt) {
            // The frame is read before the swap, while it is still the one just drawn.
            if (!RenderDevice::SavePng(device->ReadPixels(), options.screenshotPath)) {
                end = Failure("the screenshot could not be written to " + options.screenshotPath);
                break;
            }
            Log::Info("Screenshot of game time " + std::to_string(Time::time) + " s written to " + options.screenshotPath);
            end.reason = LoopEnd::Reason::Screenshot;
            break;
        }
        window->Swap();
        if (end.frames == 1) Application::LogFirstFrame("shown");
        if (Engine::QuitRequested()) {
            end.reason = LoopEnd::Reason::Quit;
            end.exitCode = Engine::ExitCode();
            break;
        }
        if (options.seconds && Time::time + 1e-9 >= *options.seconds) {
            end.reason = LoopEnd::Reason::TimeUp;
            break;
        }

        // A minimised window draws nothing anyone sees: idle instead of spinning.
        if (input.Minimised()) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        Clock::time_point now = Clock::now();
        if (now - last < period) std::this_thread::sleep_until(last + std::chrono::duration_cast<Clock::duration>(period));
        // Read again so the sleep counts in delta. At 60 Hz a 5 ms frame waits and gives about
        // 16.7 ms; a 20 ms frame skips the wait and gives 20 ms.
        now = Clock::now();
        delta = std::chrono::duration<double>(now - last).count();
        last = now;
    }
    // The renderer is a local, so the engine has to let go of it before this function returns.
    Engine::RemoveSystem(&renderer);
    running = false;
    // A request still waiting must not leak into a later Run.
    requestedShot.clear();
    return end;
}

}  // namespace engine
