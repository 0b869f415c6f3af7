// The main menu scene ("MenuScene", build index 1): the menu page with play, the balance and the
// small actions, and the settings page with the sound switch.
#pragma once
#include "engine/core/SceneManager.h"

namespace game {

engine::SceneBuild BuildMenuScene(engine::Scene& scene);

}  // namespace game
