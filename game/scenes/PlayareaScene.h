// The level scene ("Playarea"): the level session with its content, the chase camera rig, light and
// weather, the driving screen (timer, pause, camera view, on-screen controls), the pause, resume,
// complete and fail pages, and the tutorial overlay.
#pragma once
#include "engine/core/SceneManager.h"

namespace game {

engine::SceneBuild BuildPlayareaScene(engine::Scene& scene);

}  // namespace game
