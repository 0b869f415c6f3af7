// The game, headless, for tests: a temporary data folder with its own store, the game's scenes,
// a stepped clock, button presses by name through the pointer path, and the captured log.
#pragma once
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "app/UiRobot.h"
#include "engine/audio/AudioListener.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/ui/EventSystem.h"
#include "game/menus/CarSelectionHandler.h"
#include "game/menus/LevelSelectionHandler.h"
#include "game/scenes/GameScenes.h"
#include "game/session/GameEnums.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TempDir.h"

namespace testsupport {

class GameHarness : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        ASSERT_FALSE(data.path.empty());
        OpenRun();
    }
    void TearDown() override {
        CloseRun();
        EngineFixture::TearDown();
    }

    /// Starts the game in the start scene (or the named scene), as a launch does.
    void Start(const std::string& scene = "") {
        if (scene.empty()) engine::SceneManager::LoadScene(0);
        else engine::SceneManager::LoadScene(scene);
        engine::SceneManager::ProcessLoads();
    }

    /// Ends this run and launches the game again with the same data folder.
    void Relaunch(const std::string& scene = "") {
        CloseRun();
        engine::Log::ClearCaptured();
        OpenRun();
        Start(scene);
    }

    /// A tap on the named button: down on one frame, up on the next. False when no active,
    /// interactable button has that name.
    bool Press(const std::string& name) {
        engine::Button* button = app::UiRobot::Find(name);
        if (!button) return false;
        app::UiRobot::Press(*button);
        StepFrames(1);
        app::UiRobot::Release();
        StepFrames(1);
        return true;
    }

    std::string ActiveScene() const {
        engine::Scene* scene = engine::SceneManager::GetActiveScene();
        return scene ? scene->name() : "";
    }
    static bool Logged(const std::string& fragment) { return engine::Log::Contains(fragment); }

    TempDir data;

private:
    void OpenRun() {
        ASSERT_TRUE(engine::Prefs::Open(data.path));
        // Static choices start at their defaults on every launch.
        game::GameEnums::SceneToLoad = "SceneToLoad";
        game::LevelSelectionHandler::LevelToLoad = 0;
        game::CarSelectionHandler::carIndex = 0;
        engine::AudioListener::volume = 1;
        game::RegisterGameScenes();
        engine::EventSystem::Install();
        engine::PhysicsSystem::Install();
    }
    void CloseRun() {
        engine::Engine::Reset();
        engine::PhysicsSystem::Shutdown();
        engine::SceneManager::ClearBuild();
        engine::Prefs::Close();
    }
};

}  // namespace testsupport
