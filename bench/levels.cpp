// Every level as --headless plays it: the autopilot drives truck 0 from the spawn to the complete
// Every level as --headless plays it: the autopilot drives truck 0 from the spawn to the complete
// page in the headless loop, where nobody reads the null renderer so nothing is drawn; the same
// with the null renderer counting every frame's draws and the interface painted (what headless
// runs cost before); "realtime" is game seconds per wall-clock second. Level 15 (the busiest):
// our whole frame of one fixed step, and the fixed step within it, against Bullet's stepSimulation
// alone, taken in turns on its world. And
// levels 1 and 15 in a 1280x720 window with vsync off (Xvfb: Mesa's software renderer) at the
// game's default picture quality (medium; level 15 at low too): frames per second, the main
// thread's CPU time per frame, and peak memory; level 15 at each picture quality, with the
// 95th-percentile frame time.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "bench/BenchGame.h"
#include "bench/BenchMain.h"
#include "bench/BenchWindow.h"
#include "engine/core/Engine.h"
#include "engine/core/Prefs.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/physics/PhysicsNative.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/platform/HeadlessLoop.h"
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
    bench::PrepareLevelScene(level, [] {});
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

double ThreadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

/// Plays the level to its complete page in the headless loop, as `dinohaul --headless --autopilot`
/// does; with `countDraws` the null renderer counts what every frame would draw.
void PlayToTheEnd(benchmark::State& state, bool countDraws) {
    double gameSeconds = 0, wallSeconds = 0, buildSeconds = 0;
    for (auto _ : state) {
        StartLevel(static_cast<int>(state.range(0)));
        HeadlessOptions loop;
        loop.countDraws = countDraws;
        // The first frame builds the level (its start spawns road, scenery and truck): timed apart,
        // so "realtime" is the speed of playing it.
        using Clock = std::chrono::steady_clock;
        Clock::time_point begin = Clock::now(), built;
        double startTime = 0;
        long long frames = 0;
        loop.beforeFrame = [&] {
            if (frames++ == 1) {
                built = Clock::now();
                startTime = Time::time;
            }
            return !Completed() && Time::time < 300;
        };
        HeadlessLoop::Run(loop);
        wallSeconds += std::chrono::duration<double>(Clock::now() - built).count();
        buildSeconds += std::chrono::duration<double>(built - begin).count();
        gameSeconds += Time::time - startTime;
        if (!Completed()) state.SkipWithError("the autopilot did not finish the level");
        state.counters["renderers"] = static_cast<double>(MeshRenderer::AllRenderers().size());
        Engine::Reset();
    }
    state.counters["realtime"] = gameSeconds / wallSeconds;
    state.counters["game_s"] = gameSeconds / static_cast<double>(state.iterations());
    state.counters["build_ms"] = 1000 * buildSeconds / static_cast<double>(state.iterations());
    state.counters["peak_rss_MB"] = PeakMegabytes();
}

void BM_LevelByAutopilotHeadless(benchmark::State& state) { PlayToTheEnd(state, false); }
BENCHMARK(BM_LevelByAutopilotHeadless)->DenseRange(1, 15)->Unit(benchmark::kMillisecond)->Iterations(1);

/// The null renderer counting every frame's draws: culling, batching and the interface painted.
void BM_LevelByAutopilotCountingDraws(benchmark::State& state) { PlayToTheEnd(state, true); }
BENCHMARK(BM_LevelByAutopilotCountingDraws)->DenseRange(1, 15)->Unit(benchmark::kMillisecond)->Iterations(1);

/// Times the fixed-step part of each frame: added after the other systems, its BeginFrame runs
/// last before the fixed steps and its FixedStep after the physics system's, so between them lie
/// every component's FixedUpdate and the physics system's sync, step, write-back and contacts.
class FixedPhaseClock : public EngineSystem {
public:
    void BeginFrame() override { begin_ = ThreadCpuSeconds(); }
    void FixedStep() override {
        const double now = ThreadCpuSeconds();
        seconds += now - begin_;
        begin_ = now;
    }
    double seconds = 0;

private:
    double begin_ = 0;
};

/// One run on level 15's world (its road, terrain, scenery, dinosaurs, truck 0 by autopilot and its
/// cargo), taken in turns while the truck drives the level: a whole frame of one fixed step (every
/// component's updates, the interface, the physics system's sync, step, write-back and contacts;
/// "ratio"), the fixed step within it (every FixedUpdate and the physics system's part;
/// "fixed_ratio"), each against Bullet's stepSimulation alone on the same world. Bullet's extra
/// steps move the world too, so the run stops short of the finish. The parts are timed by the
/// thread's processor clock: on a shared core a preemption lasts longer than a part, and by the
/// wall clock it fell wholly on one side.
void BM_LevelFixedStepOverBullet(benchmark::State& state) {
    StartLevel(15);
    Screen::seen = false;  // as the headless loop runs it: nobody sees the frames
    const double step = Time::fixedDeltaTime;
    for (int i = 0; i < 300; ++i) Engine::Frame(step);  // past the introduction, the truck under way
    btDiscreteDynamicsWorld& world = PhysicsNative::World(PhysicsSystem::Current()->World());
    FixedPhaseClock fixedPhase;
    Engine::AddSystem(&fixedPhase);
    double ours = 0, bullet = 0;
    for (auto _ : state) {
        const double a = ThreadCpuSeconds();
        Engine::Frame(step);
        const double b = ThreadCpuSeconds();
        world.stepSimulation(static_cast<btScalar>(step), 0, static_cast<btScalar>(step));
        const double c = ThreadCpuSeconds();
        ours += b - a;
        bullet += c - b;
        if (Completed()) {
            state.SkipWithError("the level ended inside the timed run");
            break;
        }
    }
    Engine::RemoveSystem(&fixedPhase);
    const double n = static_cast<double>(state.iterations());
    state.counters["ours_us"] = ours / n * 1e6;
    state.counters["fixed_us"] = fixedPhase.seconds / n * 1e6;
    state.counters["bullet_us"] = bullet / n * 1e6;
    state.counters["ratio"] = ours / bullet;
    state.counters["fixed_ratio"] = fixedPhase.seconds / bullet;
    Screen::seen = true;
    Engine::Reset();
}
BENCHMARK(BM_LevelFixedStepOverBullet)->Iterations(1200)->Unit(benchmark::kMicrosecond);

/// The window's device, timed: the main thread's CPU time inside the OpenGL device (its calls and,
/// under Mesa's software renderer, the drawing itself), and apart from it the time the same frame's
/// culling, batching and interface geometry take on a counting null device, which batches as the
/// OpenGL device does. What is left of the frame is the game's own work.
class SplitTimedDevice : public RenderDevice {
public:
    explicit SplitTimedDevice(RenderDevice& gl) : gl(gl) {}
    void BeginFrame(int width, int height) override {
        Gl([&] { gl.BeginFrame(width, height); });
        counted.BeginFrame(width, height);
    }
    void DrawView(const RenderView& view, const Environment& environment, std::span<const DrawItem> items) override {
        Gl([&] { gl.DrawView(view, environment, items); });
        Ours([&] { counted.DrawView(view, environment, items); });
    }
    void DrawParticles(const RenderView& view, const ParticleEffect& effect, float time) override {
        Gl([&] { gl.DrawParticles(view, effect, time); });
    }
    void DrawUi(const UiDrawList& list) override {
        Gl([&] { gl.DrawUi(list); });
        Ours([&] { counted.DrawUi(list); });
    }
    void EndFrame() override {
        Gl([&] { gl.EndFrame(); });
        counted.EndFrame();
    }
    Bitmap ReadPixels() override { return gl.ReadPixels(); }
    const RenderStats& Stats() const override { return gl.Stats(); }

    double glSeconds = 0;        ///< main thread CPU inside the OpenGL device
    double batchingSeconds = 0;  ///< main thread CPU of the culling, batching and interface geometry

private:
    template <typename Call>
    void Gl(Call call) {
        const double before = ThreadCpuSeconds();
        call();
        glSeconds += ThreadCpuSeconds() - before;
    }
    template <typename Call>
    void Ours(Call call) {
        const double before = ThreadCpuSeconds();
        call();
        batchingSeconds += ThreadCpuSeconds() - before;
    }
    RenderDevice& gl;
    NullRenderDevice counted;
};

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

/// Arguments: the level, and the picture quality (0 low, 1 medium: the game's default, 2 high).
void BM_LevelWindowed(benchmark::State& state) {
    const RenderQuality saved = RenderSettings::quality;
    RenderSettings::ApplyQuality(static_cast<RenderQuality>(state.range(1)));
    struct Restore {
        RenderQuality quality;
        ~Restore() { RenderSettings::ApplyQuality(quality); }
    } restore{saved};
    BenchWindow shown;
    if (!shown.Open(state)) return;
    auto& window = shown.window;
    SplitTimedDevice device(*shown.device);
    RenderSystem renderer(device);
    renderer.SetUiPass(UiPainter::Paint);
    Engine::AddSystem(&renderer);
    const int level = static_cast<int>(state.range(0));
    auto underWay = [&] {
        for (int i = 0; i < 300; ++i) {  // past the introduction, the truck under way
            Engine::Frame(frame);
            window->Swap();
        }
    };
    StartLevel(level);
    underWay();
    double cpu = 0, gl = 0, batching = 0;
    for (auto _ : state) {
        // Only driving is timed: at the finish the level starts again, off the clock.
        if (Completed()) {
            state.PauseTiming();
            StartLevel(level);
            underWay();
            state.ResumeTiming();
        }
        device.glSeconds = device.batchingSeconds = 0;
        const double before = ThreadCpuSeconds();
        Engine::Frame(frame);
        const double swap = ThreadCpuSeconds();
        window->Swap();
        const double after = ThreadCpuSeconds();
        cpu += after - before - device.batchingSeconds;  // the counting device's work is not the frame's
        gl += device.glSeconds + (after - swap);
        batching += device.batchingSeconds;
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["fps"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
    // Main thread CPU per frame: all of it; inside OpenGL and the swap; the game's own work (frame
    // outside OpenGL, plus the culling, batching and interface geometry OpenGL's frame includes).
    state.counters["main_cpu_ms"] = 1000 * cpu / frames;
    state.counters["gl_cpu_ms"] = 1000 * gl / frames;
    state.counters["ours_cpu_ms"] = 1000 * (cpu - gl + batching) / frames;
    state.counters["draw_calls"] = renderer.Stats().drawCalls;
    state.counters["peak_rss_MB"] = PeakMegabytes();
    Engine::RemoveSystem(&renderer);
    Engine::Reset();
    shown.device.reset();
}
BENCHMARK(BM_LevelWindowed)
    ->Args({1, 1})
    ->Args({15, 1})
    ->Args({15, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(3.0);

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
