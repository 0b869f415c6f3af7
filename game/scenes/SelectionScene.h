// The selection scene ("LevelsSelection"): the vehicle page with its trucks on a turntable, the
// level page with the scrolling row of level icons, and the store page.
#pragma once
#include "engine/core/SceneManager.h"

namespace game {

engine::SceneBuild BuildSelectionScene(engine::Scene& scene);

}  // namespace game
