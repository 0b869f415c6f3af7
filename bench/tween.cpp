// Cost of advancing tweens: one frame of the tween system with 1,000 running tweens, reported
// per tween (items/s). Also the cost of starting one tween while 1,000 others run, since a start
// looks for a running tween of the same kind to take over from.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Widgets.h"

namespace {

using engine::GameObject;
using engine::TweenSystem;

constexpr int kTweens = 1000;

enum Kind { kScale, kLocalMove, kWorldMove, kFade };

void LoadEmptyScene() {
    engine::Engine::Reset();
    engine::SceneManager::ClearBuild();
    engine::SceneManager::AddToBuild("Bench", [](engine::Scene&) -> engine::SceneBuild { co_return; });
    engine::SceneManager::LoadScene("Bench");
    engine::SceneManager::ProcessLoads();
}

/// 1,000 objects, each under a parent (so world moves pay for the parent transform), each with a
/// tween long enough never to end during the run.
void StartTweens(Kind kind) {
    TweenSystem::Clear();
    LoadEmptyScene();
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->transform->SetLocalPosition({640, 360, 0});
    for (int i = 0; i < kTweens; ++i) {
        GameObject* o = GameObject::Create("Panel", canvas->transform);
        const float t = 1e6f;
        switch (kind) {
            case kScale: TweenSystem::ScaleTo(o, {{"x", 0.9f}, {"y", 0.9f}, {"time", t}}); break;
            case kLocalMove: TweenSystem::MoveFrom(o, {{"y", 1000}, {"time", t}, {"islocal", true}, {"easetype", "spring"}}); break;
            case kWorldMove: TweenSystem::MoveTo(o, {{"x", 100}, {"time", t}, {"easetype", "easeInOutBack"}}); break;
            case kFade: TweenSystem::FadeTo(o->AddComponent<engine::Image>(), {{"alpha", 0}, {"time", t}}); break;
        }
    }
}

void BM_AdvanceThousandTweens(benchmark::State& state) {
    StartTweens(static_cast<Kind>(state.range(0)));
    TweenSystem& system = TweenSystem::Instance();
    engine::Time::deltaTime = 1.0f / 60.0f;
    for (auto _ : state) {
        ++engine::Time::frameCount;  // a new frame, so every tween advances
        system.AfterLateUpdate();
    }
    if (TweenSystem::RunningCount() != kTweens) state.SkipWithError("a tween ended early");
    state.SetItemsProcessed(state.iterations() * kTweens);
    TweenSystem::Clear();
    engine::Engine::Reset();
}
BENCHMARK(BM_AdvanceThousandTweens)
    ->ArgName("kind")  // 0 scale, 1 local move, 2 world move under a parent, 3 fade
    ->DenseRange(kScale, kFade)
    ->Unit(benchmark::kMicrosecond);

// Starting a tween that takes over from a running one, among 1,000 others: what a pulsing badge
// or a pressed button pays per call.
void BM_StartTakingOverAmongThousand(benchmark::State& state) {
    StartTweens(kScale);
    GameObject* button = GameObject::Create("Button");
    bool in = false;
    for (auto _ : state) {
        in = !in;
        benchmark::DoNotOptimize(TweenSystem::ScaleTo(button, {{"x", in ? 0.9f : 1.0f}, {"y", in ? 0.9f : 1.0f}, {"time", 0.75f}}));
    }
    // Removed tweens are swept at the end of a frame; one frame keeps the list from growing here.
    TweenSystem::Instance().AfterLateUpdate();
    if (TweenSystem::Count(button) != 1) state.SkipWithError("the take-over left more than one tween");
    TweenSystem::Clear();
    engine::Engine::Reset();
}
BENCHMARK(BM_StartTakingOverAmongThousand)->Unit(benchmark::kNanosecond);

}  // namespace

BENCHMARK_MAIN();
