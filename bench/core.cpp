// Frame-loop costs: components' Update, fired delayed calls and resumed timed tasks, each with
// 10,000 of them in play. Counters give the cost per component, per call and per resume.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/Component.h"
#include "bench/BenchMain.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"

using namespace engine;

namespace {

constexpr int population = 10000;
constexpr double frame = 1.0 / 60;

Scene& FreshScene() {
    Engine::Reset();
    SceneManager::ClearBuild();
    SceneManager::AddToBuild("Bench", [](Scene&) -> SceneBuild { co_return; });
    SceneManager::LoadScene(0);
    SceneManager::ProcessLoads();
    return *SceneManager::GetActiveScene();
}

struct Mover : Component {
    float x = 0;
    void Update() override { x += Time::deltaTime; }
};

// One frame with 10,000 enabled components that each do a little work in Update.
void BM_ComponentUpdate(benchmark::State& state) {
    Scene& scene = FreshScene();
    for (int i = 0; i < population; ++i) scene.CreateObject("Mover")->AddComponent<Mover>();
    Engine::Frame(frame);
    for (auto _ : state) Engine::Frame(frame);
    state.counters["ns_per_component"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * population,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    Engine::Reset();
}
BENCHMARK(BM_ComponentUpdate)->Unit(benchmark::kMicrosecond);

// One component holds 10,000 pending delayed calls; each fired call schedules itself again, so
// the queue stays full. Timed in whole frames; the counter is per fired call.
struct Ticker : Component {
    long long fired = 0;
    Ticker() { Expose("Tick", &Ticker::Tick); }
    void Tick() {
        ++fired;
        Invoke("Tick", Random::Range(0.2f, 0.8f));
    }
};

void BM_DelayedCallFired(benchmark::State& state) {
    Scene& scene = FreshScene();
    Random::Seed(1);
    auto* ticker = scene.CreateObject("Ticker")->AddComponent<Ticker>();
    for (int i = 0; i < population; ++i) ticker->Invoke("Tick", Random::Range(0.0f, 0.5f));
    Engine::Frame(frame);
    long long before = ticker->fired;
    for (auto _ : state) Engine::Frame(frame);
    double fired = static_cast<double>(ticker->fired - before);
    state.counters["ns_per_call"] = benchmark::Counter(fired, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["calls_per_frame"] = fired / static_cast<double>(state.iterations());
    Engine::Reset();
}
BENCHMARK(BM_DelayedCallFired)->Unit(benchmark::kMicrosecond);

// 10,000 timed tasks that wait a random while, again and again.
long long resumes = 0;
Coroutine Waiter(float firstWait) {
    co_await WaitForSeconds(firstWait);
    for (;;) {
        ++resumes;
        co_await WaitForSeconds(Random::Range(0.2f, 0.8f));
    }
}

void BM_TimedTaskResumed(benchmark::State& state) {
    Scene& scene = FreshScene();
    Random::Seed(2);
    auto* owner = scene.CreateObject("Owner")->AddComponent<Component>();
    for (int i = 0; i < population; ++i) owner->StartCoroutine(Waiter(Random::Range(0.0f, 0.5f)));
    Engine::Frame(frame);
    long long before = resumes;
    for (auto _ : state) Engine::Frame(frame);
    double resumed = static_cast<double>(resumes - before);
    state.counters["ns_per_resume"] =
        benchmark::Counter(resumed, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["resumes_per_frame"] = resumed / static_cast<double>(state.iterations());
    Engine::Reset();
}
BENCHMARK(BM_TimedTaskResumed)->Unit(benchmark::kMicrosecond);

}  // namespace

DINOHAUL_BENCHMARK_MAIN()
