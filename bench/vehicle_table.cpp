// The trucks compared on the test track, one benchmark per truck, its figures as counters:
//   zero_to_50_s  s from a standstill on the start line to 50 km/h, pedal held down
//   top_kmh       the fastest it goes along the long straight from that standing start
//   hairpin_kmh   the fastest the autopilot takes the hairpin (speed at its middle) with the
//                 standard load still aboard and the truck on the road: the bends' planned
//                 sideways acceleration is raised a quarter m/s^2 a run until the load goes
// Each run starts from a fresh physics world, so the figures repeat.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>

#include "bench/BenchMain.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/physics/PhysicsSystem.h"
#include "game/vehicles/LapRecorder.h"
#include "game/vehicles/TestTrack.h"
#include "game/vehicles/TestTrackLayout.h"
#include "game/vehicles/VehicleContent.h"
#include "vehicle/Autopilot.h"
#include "vehicle/DriveInput.h"
#include "vehicle/PlayerInput.h"
#include "vehicle/TruckController.h"

namespace {

using game::TestTrackLayout;
using game::TestTrackParts;

constexpr double step = 0.02;  ///< s, one physics step a frame
constexpr int standardLoad = 0;

TestTrackParts Load(int truck, bool autopilot, float start) {
    engine::Engine::Reset();
    engine::PhysicsSystem::Shutdown();
    engine::SceneManager::ClearBuild();
    engine::PhysicsSystem::Install();
    TestTrackParts parts;
    engine::SceneManager::AddToBuild("Track", [&](engine::Scene& scene) -> engine::SceneBuild {
        parts = game::TestTrack::Build(scene, game::VehicleContent::Trucks()[static_cast<size_t>(truck)],
                                       game::VehicleContent::Cargo()[standardLoad], autopilot, start);
        co_return;
    });
    engine::SceneManager::LoadScene("Track");
    engine::SceneManager::ProcessLoads();
    return parts;
}

float Speed(const TestTrackParts& parts) { return parts.truck->GetComponent<vehicle::TruckController>()->Speed(); }

/// Standing start on the start line, pedal down, along the long straight.
void Straight(int truck, double& zeroTo50, float& top) {
    const TestTrackLayout& track = TestTrackLayout::Get();
    const TestTrackParts parts = Load(truck, false, track.start);
    for (int i = 0; i < 25; ++i) engine::Engine::Frame(step);
    parts.truck->GetComponent<vehicle::PlayerInput>()->SetEnabled(false);
    parts.truck->GetComponent<vehicle::DriveInput>()->command.throttle = 1;
    zeroTo50 = -1;
    top = 0;
    for (double t = 0; t < 120 && parts.laps->Tracker().Along() < track.straightEnd; t += step) {
        engine::Engine::Frame(step);
        top = std::max(top, Speed(parts));
        if (zeroTo50 < 0 && Speed(parts) >= 50 / 3.6f) zeroTo50 = t + step;
    }
}

/// The autopilot through the hairpin from 250 m up the straight, asking `lateral` m/s^2 of the bends.
/// Returns the speed at the middle of the hairpin, or a negative value when the load went or the
/// truck left the road.
float Hairpin(int truck, float lateral) {
    const TestTrackLayout& track = TestTrackLayout::Get();
    const TestTrackParts parts = Load(truck, true, track.hairpinStart - 250);
    parts.autopilot->lateralAcceleration = lateral;
    parts.autopilot->Plan();
    const float apex = (track.hairpinStart + track.hairpinEnd) / 2;
    float speedAtApex = 0, widest = 0;
    for (double t = 0; t < 60 && parts.laps->Tracker().Travelled() < 350; t += step) {
        engine::Engine::Frame(step);
        const float along = parts.laps->Tracker().Along();
        if (std::abs(along - apex) < 1) speedAtApex = Speed(parts);
        if (along > track.hairpinStart - 20) widest = std::max(widest, std::abs(parts.laps->Tracker().Offset()));
    }
    const bool kept = parts.laps->CargoAboard() && widest < TestTrackLayout::width / 2;
    return kept ? speedAtApex : -1;
}

void BM_TruckOnTheTestTrack(benchmark::State& state) {
    const int truck = static_cast<int>(state.range(0));
    double zeroTo50 = 0;
    float top = 0, hairpin = 0, lateral = 0;
    for (auto _ : state) {
        Straight(truck, zeroTo50, top);
        hairpin = 0;
        for (float a = 2; a <= 14; a += 0.25f) {
            const float apex = Hairpin(truck, a);
            if (apex < 0) break;
            hairpin = apex;
            lateral = a;
        }
    }
    const game::TruckModel& model = game::VehicleContent::Trucks()[static_cast<size_t>(truck)];
    state.SetLabel(model.name);
    state.counters["mass_kg"] = model.mass;
    state.counters["zero_to_50_s"] = zeroTo50;
    state.counters["top_kmh"] = top * 3.6f;
    state.counters["hairpin_kmh"] = hairpin * 3.6f;
    state.counters["hairpin_lateral"] = lateral;
    engine::Engine::Reset();
    engine::PhysicsSystem::Shutdown();
}
BENCHMARK(BM_TruckOnTheTestTrack)->DenseRange(0, 9)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

DINOHAUL_BENCHMARK_MAIN()
