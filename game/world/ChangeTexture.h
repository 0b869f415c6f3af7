// Gives a level its summer or winter look by swapping the materials of ground, road, hills and
// trees (and, in winter, the sky). Level 4 is always winter and level 6 always summer.
#pragma once
#include <memory>
#include <vector>

#include "engine/core/Component.h"

namespace engine {
class Material;
}

namespace game {

class ChangeTexture : public engine::Component {
public:
    using MaterialRef = std::shared_ptr<engine::Material>;
    static inline engine::Ref<ChangeTexture> mee;

    MaterialRef Ground_Summer, Cliff_Summer, Road_Summer, Wall_Summer, Trees_04_Summer;
    MaterialRef Ground_Winter, Cliff_Winter, Road_Winter, Wall_Winter, Trees_04_Winter;
    MaterialRef Snow_Skybox;
    int ThemeCount = 0;  ///< 0 summer, 1 winter, anything else neither
    engine::Ref<engine::GameObject> GroundObj;
    engine::Ref<engine::GameObject> RoadObj;
    std::vector<engine::GameObject*> AllHills, AllTrees;

    void Awake() override { mee = this; }
    void Start() override;
    void ApplyForestTexture();
    void ApplySnowTexture();

private:
    void Apply(const MaterialRef& ground, const MaterialRef& road, const MaterialRef& wall, const MaterialRef& cliff,
               const MaterialRef& trees);
};

}  // namespace game
