/*
 * Chooses a theme at start from the level number and ThemeCount, then hands one set of materials
 * to Apply, which spreads it over the scene. Hills and trees are looked up by tag once, before the
 * theme is applied, so objects created later are not touched.
 */
#include "game/world/ChangeTexture.h"

#include "engine/core/GameObject.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "game/menus/LevelSelectionHandler.h"

using engine::MeshRenderer;

namespace game {

namespace {
// A missing object or an unset material leaves the present look as it is.
void SetMaterial(engine::GameObject* object, const ChangeTexture::MaterialRef& material) {
    if (!object || !material) return;
    if (auto* r = object->GetComponent<MeshRenderer>()) r->SetMaterial(material);
}
}  // namespace

void ChangeTexture::Start() {
    AllTrees = engine::GameObject::FindGameObjectsWithTag("Trees");
    AllHills = engine::GameObject::FindGameObjectsWithTag("Hills");
    int level = LevelSelectionHandler::LevelToLoad;
    if (level == 4) ThemeCount = 1;
    if (level == 6) {
        // Clearing the theme also keeps the snow test below from firing: level 6 with ThemeCount 1
        // gets forest only.
        ThemeCount = 0;
        ApplyForestTexture();
    } else if (ThemeCount == 0) {
        ApplyForestTexture();
    }
    if (ThemeCount == 1) ApplySnowTexture();
}

void ChangeTexture::ApplyForestTexture() { Apply(Ground_Summer, Road_Summer, Wall_Summer, Cliff_Summer, Trees_04_Summer); }

void ChangeTexture::ApplySnowTexture() {
    // Only snow sets a sky; the forest theme leaves the current one.
    if (Snow_Skybox) engine::RenderSettings::skybox = Snow_Skybox;
    Apply(Ground_Winter, Road_Winter, Wall_Winter, Cliff_Winter, Trees_04_Winter);
}

void ChangeTexture::Apply(const MaterialRef& ground, const MaterialRef& road, const MaterialRef& wall, const MaterialRef& cliff,
                          const MaterialRef& trees) {
    SetMaterial(GroundObj.Get(), ground);
    if (RoadObj) {
        if (auto* r = RoadObj->GetComponent<MeshRenderer>()) {
            auto slots = r->materials;
            // Slot 0 is the road surface and slot 1 the wall, so both must exist before they are
            // written.
            if (slots.size() < 2) slots.resize(2);
            if (road) slots[0] = road;
            if (wall) slots[1] = wall;
            r->materials = slots;
        }
    }
    for (engine::GameObject* hill : AllHills) SetMaterial(hill, cliff);
    for (engine::GameObject* tree : AllTrees) SetMaterial(tree, trees);
}

}  // namespace game
