// Shared fixture for engine and game tests: a clean engine, a stepped clock, captured log lines.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"

namespace testsupport {

constexpr double kFrame = 1.0 / 60.0;

inline void StepFrames(int frames, double seconds = kFrame) {
    for (int i = 0; i < frames; ++i) engine::Engine::Frame(seconds);
}

/// Steps whole frames until that much real time has passed.
inline void StepSeconds(double seconds, double frame = kFrame) {
    int frames = static_cast<int>(seconds / frame + 0.5);
    StepFrames(frames, frame);
}

class EngineFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Engine::Reset();
        engine::SceneManager::ClearBuild();
        engine::Log::ClearCaptured();
        engine::Log::SetEcho(false);
    }
    void TearDown() override {
        engine::Engine::Reset();
        engine::SceneManager::ClearBuild();
        engine::Log::SetEcho(true);
    }
    /// Adds an empty scene to the build list and loads it now; returns it.
    engine::Scene& EmptyScene(const std::string& name = "Test") {
        engine::SceneManager::AddToBuild(name, [](engine::Scene&) -> engine::SceneBuild { co_return; });
        engine::SceneManager::LoadScene(name);
        engine::SceneManager::ProcessLoads();
        return *engine::SceneManager::GetActiveScene();
    }
};

}  // namespace testsupport
