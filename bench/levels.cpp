// Every level as --headless plays it: the autopilot drives truck 0 from the spawn to the complete
// page with the null renderer drawing and the interface painted; the same with nothing drawn (the
// simulation alone); "realtime" is game seconds per wall-clock second. And levels 1 and 15 (the
// busiest) in a 1280x720 window with vsync off (Xvfb: Mesa's software renderer): frames per second
// and peak memory; level 15 so at each picture quality, with the 95th-percentile frame time.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "bench/BenchMain.h"
#include "bench/BenchWindow.h"
#include "engine/core/Engine.h"
#include "engine/core/Prefs.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/platform/SdlWindow.h"
#include "engine/render/GlRenderDevice.h"
#include "engine/render/NullRenderDevice.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiPainter.h"
#include "game/content/GameContent.h"
#include "game/content/LevelAutopilot.h"
#include "game/level/GameManager.h"
#include "game/menus/CarSelectionHandler.h"
#include "game/menus/LevelSelectionHandler.h"
#include "game/scenes/GameScenes.h"

using namespace engine;

namespace {

constexpr double frame = 1.0 / 60;

void StartLevel(int level) {
    static bool contentRead = false;
    if (!contentRead) game::GameContent::Install();
    contentRead = true;
    Engine::Reset();
    SceneManager::ClearBuild();
    game::RegisterGameScenes();
    EventSystem::Install();
    PhysicsSystem::Install();
    Prefs::SetInt("Tutorial", 1);
    game::LevelSelectionHandler::LevelToLoad = level;
    game::CarSelectionHandler::carIndex = 0;
    game::LevelAutopilot::drive = true;
    SceneManager::LoadScene("Playarea");
    SceneManager::ProcessLoads();
}

bool Completed() {
    game::GameManager* level = game::GameManager::mee.Get();
    return level && level->LevelCompletePopup && level->LevelCompletePopup->activeSelf();
}

/// s of processor time the whole process (the software renderer's threads included) has used.
double ProcessSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double PeakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

/// Plays the level to its complete page; with `draw`, the null renderer draws every frame and the
/// interface is painted, as `dinohaul --headless` does.
void PlayToTheEnd(benchmark::State& state, bool draw) {
    Screen::width = 1280;
    Screen::height = 720;
    NullRenderDevice device;
    double gameSeconds = 0, wallSeconds = 0, buildSeconds = 0;
    for (auto _ : state) {
        StartLevel(static_cast<int>(state.range(0)));
        RenderSystem renderer(device);
        renderer.SetUiPass(UiPainter::Paint);
        if (draw) Engine::AddSystem(&renderer);
        // The first frame builds the level (its start spawns road, scenery and truck): timed apart,
        // so "realtime" is the speed of playing it.
        auto begin = std::chrono::steady_clock::now();
        Engine::Frame(frame);
        auto built = std::chrono::steady_clock::now();
        const double startTime = Time::time;
        while (!Completed() && Time::time < 300) Engine::Frame(frame);
        wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - built).count();
        buildSeconds += std::chrono::duration<double>(built - begin).count();
        gameSeconds += Time::time - startTime;
        if (!Completed()) state.SkipWithError("the autopilot did not finish the level");
        state.counters["renderers"] = static_cast<double>(MeshRenderer::AllRenderers().size());
        Engine::RemoveSystem(&renderer);
        Engine::Reset();
    }
    state.counters["realtime"] = gameSeconds / wallSeconds;
    state.counters["game_s"] = gameSeconds / static_cast<double>(state.iterations());
    state.counters["build_ms"] = 1000 * buildSeconds / static_cast<double>(state.iterations());
    state.counters["peak_rss_MB"] = PeakMegabytes();
}

void BM_LevelByAutopilotHeadless(benchmark::State& state) { PlayToTheEnd(state, true); }
BENCHMARK(BM_LevelByAutopilotHeadless)->DenseRange(1, 15)->Unit(benchmark::kMillisecond)->Iterations(1);

/// The simulation alone: game, physics and animation, nothing drawn or painted.
void BM_LevelSimulationOnly(benchmark::State& state) { PlayToTheEnd(state, false); }
BENCHMARK(BM_LevelSimulationOnly)->DenseRange(1, 15)->Unit(benchmark::kMillisecond)->Iterations(1);

/// A level in the 1280x720 window, past its introduction with the truck under way.
struct WindowedLevel {
    BenchWindow shown;
    std::unique_ptr<RenderSystem> renderer;

    bool Open(benchmark::State& state, int level) {
        if (!shown.Open(state)) return false;
        StartLevel(level);
        renderer = std::make_unique<RenderSystem>(*shown.device);
        renderer->SetUiPass(UiPainter::Paint);
        Engine::AddSystem(renderer.get());
        for (int i = 0; i < 300; ++i) Step();
        return true;
    }
    void Step() {
        Engine::Frame(frame);
        shown.window->Swap();
    }
    ~WindowedLevel() {
        if (renderer) {
            Engine::RemoveSystem(renderer.get());
            Engine::Reset();
        }
        renderer.reset();
        shown.device.reset();
    }
};

void BM_LevelWindowed(benchmark::State& state) {
    WindowedLevel level;
    if (!level.Open(state, static_cast<int>(state.range(0)))) return;
    for (auto _ : state) level.Step();
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["draw_calls"] = level.renderer->Stats().drawCalls;
    state.counters["peak_rss_MB"] = PeakMegabytes();
}
BENCHMARK(BM_LevelWindowed)->Arg(1)->Arg(15)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

/// Level 15 in the 1280x720 window at each picture quality (0 low, 1 medium, 2 high): frames per second and
/// the 95th-percentile frame time. Run it under Xvfb with LP_NUM_THREADS set to the software renderer's threads.
void BM_LevelQuality(benchmark::State& state) {
    const RenderQuality saved = RenderSettings::quality;
    RenderSettings::ApplyQuality(static_cast<RenderQuality>(state.range(0)));
    {
        WindowedLevel level;
        if (level.Open(state, 15)) {
            std::vector<double> frames;
            const double cpuBefore = ProcessSeconds();
            for (auto _ : state) {
                auto begin = std::chrono::steady_clock::now();
                level.Step();
                frames.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count());
            }
            // Work per frame on all threads: a figure that a busy machine bends far less than the frame time.
            state.counters["work_ms"] = 1000 * (ProcessSeconds() - cpuBefore) / static_cast<double>(std::max<size_t>(frames.size(), 1));
            std::sort(frames.begin(), frames.end());
            state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
            state.counters["p95_ms"] = frames.empty() ? 0 : frames[std::min(frames.size() - 1, frames.size() * 95 / 100)];
            state.counters["shadow_draws"] = level.renderer->Stats().shadowDrawCalls;
            state.SetLabel(QualityName(RenderSettings::quality));
        }
    }
    RenderSettings::ApplyQuality(saved);
}
BENCHMARK(BM_LevelQuality)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(4.0);

}  // namespace

DINOHAUL_BENCHMARK_MAIN()
