// Cost of the physics system's whole fixed step (sync from the scene, Bullet's step, write-back to
// transforms, contact pairing and delivery) against Bullet's stepSimulation alone, on the same
// yard of crates: half of them stacked on the other half, a trigger zone over a quarter, every
// body kept awake so each step does the full work.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsNative.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"

namespace {

using engine::GameObject;
using engine::PhysicsSystem;
using engine::Vec3;

/// Counts the contacts it hears, so delivery does real work.
class Tally : public engine::Component {
public:
    static inline long long heard = 0;
    void OnCollisionEnter(const engine::Collision&) override { ++heard; }
    void OnTriggerEnter(GameObject&) override { ++heard; }
};

GameObject* Box(const std::string& name, Vec3 position, Vec3 size) {
    GameObject* o = GameObject::Create(name);
    o->transform->SetPosition(position);
    o->AddComponent<engine::BoxCollider>()->SetSize(size);
    return o;
}

/// Builds the yard and lets it settle for a second; returns the installed system.
PhysicsSystem& BuildYard(int crates) {
    engine::Log::SetEcho(false);
    engine::Engine::Reset();
    PhysicsSystem::Shutdown();
    engine::SceneManager::ClearBuild();
    engine::SceneManager::AddToBuild("Yard", [](engine::Scene&) -> engine::SceneBuild { co_return; });
    engine::SceneManager::LoadScene("Yard");
    engine::SceneManager::ProcessLoads();
    PhysicsSystem& system = PhysicsSystem::Install();

    Box("Ground", {0, -0.5f, 0}, {200, 1, 200})->AddComponent<Tally>();
    // Two layers of a square grid, crates 1.5 m apart; the zone covers the grid's x < 0, z < 0 quarter.
    const int perLayer = (crates + 1) / 2;
    int row = 0;
    while (row * row < perLayer) ++row;
    const float span = row * 1.5f;  // m
    GameObject* zone = Box("Zone", {-span / 4, 1, -span / 4}, {span / 2, 2, span / 2});
    zone->GetComponent<engine::BoxCollider>()->SetTrigger(true);
    std::vector<engine::Rigidbody*> bodies;
    for (int i = 0; i < crates; ++i) {
        const int layer = i / perLayer;
        const int cell = i % perLayer;
        const Vec3 at((cell % row - row / 2) * 1.5f, 0.5f + layer * 1.0f + 0.01f, (cell / row - row / 2) * 1.5f);
        GameObject* crate = Box("Crate", at, Vec3(1));
        crate->AddComponent<Tally>();
        bodies.push_back(crate->AddComponent<engine::Rigidbody>());
    }
    system.FixedStep();
    for (engine::Rigidbody* body : bodies) system.World().SetSleepingAllowed(body->bodyId(), false);
    for (int step = 0; step < 50; ++step) system.FixedStep();
    return system;
}

void Finish(benchmark::State& state, int crates) {
    state.counters["bodies"] = crates;
    state.SetItemsProcessed(state.iterations());
    engine::Engine::Reset();
    PhysicsSystem::Shutdown();
}

void BM_PhysicsSystemFixedStep(benchmark::State& state) {
    const int crates = static_cast<int>(state.range(0));
    PhysicsSystem& system = BuildYard(crates);
    for (auto _ : state) system.FixedStep();
    benchmark::DoNotOptimize(Tally::heard);
    Finish(state, crates);
}
BENCHMARK(BM_PhysicsSystemFixedStep)->Arg(50)->Arg(200)->Unit(benchmark::kMicrosecond);

void BM_BulletStepSimulationOnly(benchmark::State& state) {
    const int crates = static_cast<int>(state.range(0));
    PhysicsSystem& system = BuildYard(crates);
    btDiscreteDynamicsWorld& world = engine::PhysicsNative::World(system.World());
    const btScalar dt = engine::Time::fixedDeltaTime;
    for (auto _ : state) world.stepSimulation(dt, 0, dt);
    Finish(state, crates);
}
BENCHMARK(BM_BulletStepSimulationOnly)->Arg(50)->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
