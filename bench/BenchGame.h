// The game's scenes as the benchmarks start them: a clean engine, the scenes registered, events and
// physics installed, the tutorial already seen, and the level to play chosen.
#pragma once
#include "engine/core/Engine.h"
#include "engine/core/Prefs.h"
#include "engine/core/SceneManager.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/ui/EventSystem.h"
#include "game/menus/LevelSelectionHandler.h"
#include "game/scenes/GameScenes.h"

namespace bench {

/// Sets the game up for the level scene; `install` runs after the engine reset and before the
/// scenes are registered (it installs the content the level is built from).
template <typename Install>
void PrepareLevelScene(int level, Install install) {
    engine::Engine::Reset();
    install();
    engine::SceneManager::ClearBuild();
    game::RegisterGameScenes();
    engine::EventSystem::Install();
    engine::PhysicsSystem::Install();
    engine::Prefs::SetInt("Tutorial", 1);
    game::LevelSelectionHandler::LevelToLoad = level;
}

}  // namespace bench
