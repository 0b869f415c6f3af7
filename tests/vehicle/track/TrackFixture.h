// Test-track tests: a clean engine with physics, the game's truck and cargo catalogs, and the test
// track built as a scene with one truck and its load. Time runs in frames of one physics step.
#pragma once
#include <gtest/gtest.h>

#include "engine/core/SceneManager.h"
#include "engine/physics/PhysicsSystem.h"
#include "game/vehicles/LapRecorder.h"
#include "game/vehicles/TestTrack.h"
#include "game/vehicles/TestTrackLayout.h"
#include "game/vehicles/VehicleContent.h"
#include "tests/support/EngineFixture.h"
#include "vehicle/Autopilot.h"
#include "vehicle/TruckController.h"

namespace testsupport {

constexpr double kStep = 0.02;

class TrackFixture : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        engine::PhysicsSystem::Install();
    }
    void TearDown() override {
        EngineFixture::TearDown();
        engine::PhysicsSystem::Shutdown();
    }

    /// Loads the track with truck `truck` carrying load `cargo`, standing `start` m along the loop.
    game::TestTrackParts Load(int truck, int cargo = 0, bool autopilot = true, float start = -1) {
        game::TestTrackParts parts;
        const game::TruckModel& model = game::VehicleContent::Trucks()[static_cast<size_t>(truck)];
        const game::CargoLoad& load = game::VehicleContent::Cargo()[static_cast<size_t>(cargo)];
        engine::SceneManager::ClearBuild();
        engine::SceneManager::AddToBuild("Track", [&](engine::Scene& scene) -> engine::SceneBuild {
            parts = game::TestTrack::Build(scene, model, load, autopilot, start);
            co_return;
        });
        engine::SceneManager::LoadScene("Track");
        engine::SceneManager::ProcessLoads();
        return parts;
    }
    static void Drive(double seconds) { StepSeconds(seconds, kStep); }
    static vehicle::TruckController& Controller(const game::TestTrackParts& parts) {
        return *parts.truck->GetComponent<vehicle::TruckController>();
    }
};

}  // namespace testsupport
