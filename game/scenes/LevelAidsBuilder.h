// The level scene's aids, built beside its driving screen and pages: the progress strip and the
// checkpoint arrow, the run's timing and ghost, and the time rows of the complete page.
#pragma once

namespace engine {
class Scene;
class Transform;
}  // namespace engine

namespace game {

class GameManager;

/// `completePanel` is the complete page's panel, which gets the run's time, the best and "New best!".
void BuildLevelAids(engine::Scene& scene, GameManager* level, engine::Transform* completePanel);

}  // namespace game
