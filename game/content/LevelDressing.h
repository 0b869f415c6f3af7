// What lives in a level's world beside the road: roaming dinosaurs, stones that fall when the truck
// passes, gates that open for it, wind turbines, and the summer or winter look with the sky.
#pragma once
#include <functional>
#include <vector>

#include "engine/core/Math.h"
#include "game/content/LevelDefinition.h"

namespace engine {
class GameObject;
}

namespace game {

/// The road and ground of a level as the dressing needs them.
struct LevelSite {
    std::vector<engine::Vec3> centreLine;  ///< about 2 m apart
    float roadWidth = 9;
    std::function<float(float x, float z)> groundHeight;
    engine::GameObject* ground = nullptr;
    engine::GameObject* road = nullptr;
};

class LevelDressing {
public:
    static void Dress(engine::GameObject& root, const LevelDefinition& level, const LevelSite& site);
};

}  // namespace game
