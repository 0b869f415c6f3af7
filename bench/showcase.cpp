// The showcase scene as the player's machine draws it: frames per second in a 1280x720 window
// with vsync off (under Xvfb that is Mesa's software renderer), draw calls a frame, peak memory,
// and the CPU our own renderer and interface painter spend a frame (null device, same scene).
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <time.h>

#include <memory>

#include "bench/BenchMain.h"
#include "bench/BenchWindow.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Screen.h"
#include "engine/platform/SdlWindow.h"
#include "engine/render/GlRenderDevice.h"
#include "engine/render/NullRenderDevice.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiPainter.h"
#include "game/scenes/ShowcaseScene.h"

using namespace engine;

namespace {

constexpr double frame = 1.0 / 60;

void LoadShowcase() {
    Engine::Reset();
    SceneManager::ClearBuild();
    SceneManager::AddToBuild("Showcase", game::BuildShowcaseScene);
    SceneManager::LoadScene(0);
    SceneManager::ProcessLoads();
    EventSystem::Install();
}

double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// A whole frame in the window: game, renderer, interface, GL driver and the swap.
void BM_ShowcaseWindowed(benchmark::State& state) {
    BenchWindow shown;
    if (!shown.Open(state)) return;
    auto& window = shown.window;
    auto& device = shown.device;
    LoadShowcase();
    RenderSystem renderer(*device);
    renderer.SetUiPass(UiPainter::Paint);
    Engine::AddSystem(&renderer);
    for (int i = 0; i < 60; ++i) {
        Engine::Frame(frame);
        window->Swap();
    }
    double cpuStart = ThreadCpuSeconds();
    for (auto _ : state) {
        Engine::Frame(frame);
        window->Swap();
    }
    double mainThreadCpu = ThreadCpuSeconds() - cpuStart;
    const RenderStats& stats = renderer.Stats();
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["draw_calls"] = stats.drawCalls;
    state.counters["ui_draw_calls"] = stats.uiDrawCalls;
    state.counters["triangles"] = stats.triangles;
    state.counters["main_thread_cpu_ms"] = mainThreadCpu * 1000 / static_cast<double>(state.iterations());
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
    Engine::RemoveSystem(&renderer);
    Engine::Reset();
    device.reset();
}
BENCHMARK(BM_ShowcaseWindowed)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

// Our renderer's own work a frame: gathering cameras, renderers and lights, culling and batching,
// and painting the interface, with the null device so no driver time is counted.
void BM_ShowcaseRendererCpu(benchmark::State& state) {
    Screen::width = 1280;
    Screen::height = 720;
    LoadShowcase();
    NullRenderDevice device;
    RenderSystem renderer(device);
    renderer.SetUiPass(UiPainter::Paint);
    for (int i = 0; i < 120; ++i) Engine::Frame(frame);
    for (auto _ : state) renderer.Render();
    state.counters["draw_calls"] = renderer.Stats().drawCalls;
    Engine::Reset();
}
BENCHMARK(BM_ShowcaseRendererCpu)->Unit(benchmark::kMicrosecond);

}  // namespace

DINOHAUL_BENCHMARK_MAIN()
