// Builds a level's world from its definition: the road with its walls, the terrain around it
// (which is the fail zone: cargo or truck touching the ground has left the road), the tagged
// start, cameras, checkpoints and finish, and scenery.
#pragma once
#include <functional>

#include "engine/core/Scene.h"
#include "game/content/LevelDefinition.h"

namespace game {

class LevelBuilder {
public:
    /// The template the level scene instantiates for this level.
    static engine::Template MakeTemplate(LevelDefinition definition);
    static engine::GameObject* Build(engine::Scene& scene, const LevelDefinition& definition);

    /// Gives the ground its fail-zone behaviour; set by the level scene (the builder does not
    /// know the level rules).
    static inline std::function<void(engine::GameObject&)> makeFailZone;

    static constexpr float startDistance = 10;  ///< m along the road where the truck starts
    static constexpr float finishMargin = 15;   ///< m before the road's end: the finish line
    static constexpr float roadDrop = 2.5f;     ///< m from the road surface down to the ground beside it
};

}  // namespace game
