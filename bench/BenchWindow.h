// A 1280x720 game window with vsync off and its OpenGL device, for the frame-rate benchmarks.
#pragma once
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/core/Screen.h"
#include "engine/platform/SdlWindow.h"
#include "engine/render/GlRenderDevice.h"

struct BenchWindow {
    std::unique_ptr<engine::SdlWindow> window;
    std::unique_ptr<engine::GlRenderDevice> device;

    /// False (and the benchmark skipped with the reason) when no window or GL context opens.
    bool Open(benchmark::State& state) {
        engine::WindowOptions options;
        options.vsync = false;
        std::string error;
        window = engine::SdlWindow::Open(options, error);
        if (window) device = engine::GlRenderDevice::Create(error);
        if (!window || !device) {
            state.SkipWithError(((window ? "no OpenGL: " : "no window: ") + error).c_str());
            return false;
        }
        engine::Screen::width = 1280;
        engine::Screen::height = 720;
        return true;
    }
};
