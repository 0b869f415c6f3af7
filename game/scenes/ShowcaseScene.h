// A development page that shows what the engine draws: a lit, fogged 3D scene under a sky with
// rain, and an interface layer with the game's motion effects. `dinohaul --scene Showcase`.
#pragma once
#include "engine/core/SceneManager.h"

namespace game {

engine::SceneBuild BuildShowcaseScene(engine::Scene& scene);

}  // namespace game
