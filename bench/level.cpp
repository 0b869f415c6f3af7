// The level scene, headless with real physics: what building it costs (the world, the driving screen,
// the pages and the tutorial) and how fast its play runs against real time, truck and cargo aboard.
// Argument 0: the built-in practice level; 1: the game's own level 1, truck 0 and its cargo. The
// truck drives: pedal down on the practice road, the autopilot on level 1.
#include <benchmark/benchmark.h>

#include <chrono>

#include "bench/BenchGame.h"
#include "bench/BenchMain.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefs.h"
#include "engine/core/SceneManager.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/ui/EventSystem.h"
#include "game/content/GameContent.h"
#include "game/content/LevelAutopilot.h"
#include "game/level/GameManager.h"
#include "game/level/LevelContent.h"
#include "game/menus/LevelSelectionHandler.h"
#include "game/scenes/GameScenes.h"
#include "vehicle/DriveInput.h"
#include "vehicle/PlayerInput.h"

using namespace engine;

namespace {

constexpr double frame = 1.0 / 60;

void Begin(const benchmark::State& state) {
    bench::PrepareLevelScene(1, [&] {
        if (state.range(0) == 1) game::GameContent::Install();
        else game::SetLevelContentProvider(nullptr);
    });
    game::LevelAutopilot::drive = state.range(0) == 1;
}

void End() {
    game::LevelAutopilot::drive = false;
    Engine::Reset();
    PhysicsSystem::Shutdown();
    SceneManager::ClearBuild();
}

// Loading the level scene and its first frame, where the level, truck and pages come to life.
void BM_LevelSceneLoad(benchmark::State& state) {
    Begin(state);
    for (auto _ : state) {
        SceneManager::LoadScene("Playarea");
        SceneManager::ProcessLoads();
        Engine::Frame(frame);
        benchmark::DoNotOptimize(game::GameManager::mee.Get());
    }
    state.counters["objects"] = static_cast<double>(SceneManager::GetActiveScene()->ObjectCount());
    End();
}
BENCHMARK(BM_LevelSceneLoad)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

bool LevelEnded() { return game::GameManager::mee && game::GameManager::mee->lvlLc; }

/// Loads the level and plays its introduction; then the truck drives off with its cargo aboard.
void StartDriving(bool pedalDown) {
    SceneManager::LoadScene("Playarea");
    SceneManager::ProcessLoads();
    for (int i = 0; i < 240; ++i) Engine::Frame(frame);  // past the introduction, the cargo aboard
    if (!pedalDown) return;
    GameObject* truck = GameObject::Find("PlayerCar");
    if (!truck) return;
    if (auto* player = truck->GetComponent<vehicle::PlayerInput>()) player->SetEnabled(false);
    if (auto* input = truck->GetComponent<vehicle::DriveInput>()) input->command.throttle = 1;
}

// One second of play (60 frames, 50 physics steps) after the introduction, the truck driving with
// its cargo aboard and the clock running; "realtime" is how many seconds of play one second of this
// machine's time runs. When the truck reaches the finish, the level starts again off the clock.
void BM_LevelPlaySecond(benchmark::State& state) {
    Begin(state);
    const bool pedalDown = state.range(0) == 0;
    StartDriving(pedalDown);
    double played = 0, spent = 0;
    int restarts = 0;
    for (auto _ : state) {
        if (LevelEnded()) {
            state.PauseTiming();
            StartDriving(pedalDown);
            ++restarts;
            state.ResumeTiming();
        }
        // The budget is topped up, so every second measured is one of play, never of the pages.
        if (auto* level = game::GameManager::mee.Get(); level && !level->LevelTime.empty()) level->LevelTime[0] = 300;
        auto start = std::chrono::steady_clock::now();
        int frames = 0;
        while (frames < 60 && !LevelEnded()) {
            Engine::Frame(frame);
            ++frames;
        }
        spent += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        played += frames / 60.0;
    }
    state.counters["realtime"] = spent > 0 ? played / spent : 0;
    state.counters["restarts"] = restarts;
    End();
}
BENCHMARK(BM_LevelPlaySecond)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

DINOHAUL_BENCHMARK_MAIN();
