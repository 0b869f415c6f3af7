// Reading and building a level as its size grows: a level text with N falling stones (each a
// stone, its body and its trigger zone) on a road that grows with them is parsed, checked and
// built into a scene with physics.
// Time per stone should stay flat as N grows: the load is linear in the size of the level.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

#include "bench/BenchGame.h"
#include "bench/BenchMain.h"
#include "engine/core/Engine.h"
#include "engine/core/Prefs.h"
#include "engine/core/SceneManager.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/ui/EventSystem.h"
#include "game/content/GameContent.h"
#include "game/content/LevelBuilder.h"
#include "game/content/LevelCatalog.h"
#include "game/level/GameManager.h"
#include "game/level/LevelContent.h"
#include "game/menus/LevelSelectionHandler.h"
#include "game/scenes/GameScenes.h"

using namespace engine;

namespace {

// A level that grows as a whole (`grow`): a road of 2 m per stone, back and forth in rows, so
// stones stand as close together at every size. With a fixed road of 2 km they stand closer the
// more there are, as in a level made busier rather than longer.
std::string LevelWithStones(int stones, bool grow) {
    std::string text = R"({"name": "Quarry", "time": 60, "road": {"width": 10, "points": [)";
    const int points = grow ? std::max(40, stones / 25) : 40;
    for (int i = 0; i <= points; ++i) {
        // Back and forth across the ground in rows 60 m apart.
        int row = i / 60, along = i % 60;
        int x = (row % 2 ? 59 - along : along) * 50 - 1500;
        text += (i ? ", " : "") + Str("[", x, ", 0, ", row * 60 - 1500, "]");
    }
    text += "]}, \"stones\": [";
    for (int i = 0; i < std::min(stones, 2000); ++i) text += (i ? ", " : "") + Str(0.05 + 0.85 * i / stones);
    return text + "]}";
}

// The level scene as the game loads it, its first frame included (where bodies and triggers
// come to life), with level 1 replaced by a level of N stones.
void LoadLevelWithStones(benchmark::State& state, bool grow) {
    const int stones = static_cast<int>(state.range(0));
    const std::string text = LevelWithStones(stones, grow);
    game::LevelContent content;
    bench::PrepareLevelScene(1, [&] {
        game::GameContent::Install();
        content = game::CurrentLevelContent();
    });
    for (auto _ : state) {
        game::LevelDefinition level = game::LevelCatalog::Parse(text, "quarry.json", 1);
        // A level file holds at most 2,000 stones; beyond that the builder alone is measured.
        for (int i = static_cast<int>(level.stones.size()); i < stones; ++i) level.stones.push_back(0.05f + 0.85f * i / stones);
        content.levels[0] = game::LevelBuilder::MakeTemplate(level);
        game::SetLevelContentProvider([content] { return content; });
        SceneManager::LoadScene("Playarea");
        SceneManager::ProcessLoads();
        Engine::Frame(1.0 / 60);
        benchmark::DoNotOptimize(game::GameManager::mee.Get());
    }
    state.counters["per stone"] = benchmark::Counter(static_cast<double>(stones),
                                                     benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    Engine::Reset();
    PhysicsSystem::Shutdown();
    SceneManager::ClearBuild();
    game::SetLevelContentProvider(nullptr);
}
void BM_LevelWithStonesReadAndBuilt(benchmark::State& state) { LoadLevelWithStones(state, true); }
BENCHMARK(BM_LevelWithStonesReadAndBuilt)->RangeMultiplier(2)->Range(250, 16000)->Unit(benchmark::kMillisecond);

void BM_StonesCrowdingOneRoad(benchmark::State& state) { LoadLevelWithStones(state, false); }
BENCHMARK(BM_StonesCrowdingOneRoad)->RangeMultiplier(2)->Range(250, 4000)->Unit(benchmark::kMillisecond);

}  // namespace

DINOHAUL_BENCHMARK_MAIN();
