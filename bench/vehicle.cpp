// Trucks on the test track, headless:
//   TenAutopilotLaps     the TestTrack scene as `dinohaul --headless --scene TestTrack --autopilot
//                        --laps 10` runs it (frames of 1/60 s): how many times faster than real
//                        time ten laps go on one core; /1 with the null renderer counting the draws
//                        of the world and painting the interface, /0 as the app runs it (nothing drawn).
//   FixedStepOverBullet  one run on the same world (track, truck 0 by autopilot, its cargo): our whole
//                        fixed step (every component's FixedUpdate, the physics system's sync, step,
//                        write-back and contacts) against Bullet's stepSimulation alone, taken in turns.
#include <benchmark/benchmark.h>

#include <chrono>
#include <ostream>
#include <sstream>

#include "bench/BenchMain.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/physics/PhysicsNative.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/platform/HeadlessLoop.h"
#include "game/scenes/TestTrackScene.h"
#include "game/vehicles/LapRecorder.h"
#include "game/vehicles/TestTrack.h"
#include "game/vehicles/VehicleContent.h"

namespace {

using Clock = std::chrono::steady_clock;

void Fresh() {
    engine::Engine::Reset();
    engine::PhysicsSystem::Shutdown();
    engine::SceneManager::ClearBuild();
    engine::PhysicsSystem::Install();
}

void BM_TenAutopilotLaps(benchmark::State& state) {
    const int truck = static_cast<int>(state.range(0));
    engine::HeadlessOptions loop;
    loop.countDraws = state.range(1) != 0;
    std::ostringstream lines;
    double gameSeconds = 0, wallSeconds = 0;
    int status = -1;
    for (auto _ : state) {
        Fresh();
        std::ostringstream err;
        if (game::TestTrackScene::Prepare({truck, 0, true, 10, &lines}, err) != 0) {
            state.SkipWithError(err.str().c_str());
            return;
        }
        engine::SceneManager::AddToBuild(game::TestTrackScene::name, game::TestTrackScene::Build);
        engine::SceneManager::LoadScene(game::TestTrackScene::name);
        engine::SceneManager::ProcessLoads();
        const auto start = Clock::now();
        const engine::LoopEnd end = engine::HeadlessLoop::Run(loop);
        wallSeconds += std::chrono::duration<double>(Clock::now() - start).count();
        gameSeconds += static_cast<double>(end.frames) / 60;
        status = end.exitCode;
    }
    state.counters["x_realtime"] = gameSeconds / wallSeconds;
    state.counters["game_s"] = gameSeconds / static_cast<double>(state.iterations());
    state.counters["exit"] = status;
    Fresh();
}
BENCHMARK(BM_TenAutopilotLaps)
    ->ArgsProduct({{0, 9}, {1, 0}})
    ->ArgNames({"truck", "counted"})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_FixedStepOverBullet(benchmark::State& state) {
    Fresh();
    game::TestTrackParts parts;
    engine::SceneManager::AddToBuild("Track", [&](engine::Scene& scene) -> engine::SceneBuild {
        parts = game::TestTrack::Build(scene, game::VehicleContent::Trucks()[0], game::VehicleContent::Cargo()[0], true);
        co_return;
    });
    engine::SceneManager::LoadScene("Track");
    engine::SceneManager::ProcessLoads();
    const double step = engine::Time::fixedDeltaTime;
    // Under way first: the truck rolling, the cargo settled.
    for (int i = 0; i < 250; ++i) engine::Engine::Frame(step);
    btDiscreteDynamicsWorld& world = engine::PhysicsNative::World(engine::PhysicsSystem::Current()->World());
    double ours = 0, bullet = 0;
    for (auto _ : state) {
        const auto a = Clock::now();
        engine::Engine::Frame(step);  // one frame of one fixed step
        const auto b = Clock::now();
        world.stepSimulation(static_cast<btScalar>(step), 0, static_cast<btScalar>(step));
        const auto c = Clock::now();
        ours += std::chrono::duration<double>(b - a).count();
        bullet += std::chrono::duration<double>(c - b).count();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["ours_us"] = ours / n * 1e6;
    state.counters["bullet_us"] = bullet / n * 1e6;
    state.counters["ratio"] = ours / bullet;
    state.counters["cargo_aboard"] = parts.laps->CargoAboard();
    Fresh();
}
BENCHMARK(BM_FixedStepOverBullet)->Iterations(20000)->Unit(benchmark::kMicrosecond);

}  // namespace

DINOHAUL_BENCHMARK_MAIN()
