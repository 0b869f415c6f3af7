// Material conveniences and the shared-colour cache.
#include "engine/render/Material.h"

#include <map>
#include <tuple>

namespace engine {

// Builds materials behind shared pointers: Coloured, Textured and Skybox make a new one on each
// call, while Shared keeps one per exact RGBA value in a static map for the rest of the run.
std::shared_ptr<Material> Material::Coloured(const glm::vec4& colour) {
    auto material = std::make_shared<Material>();
    material->colour = colour;
    // Any alpha below 1 turns blending on, so 0.99 already counts as transparent.
    material->transparent = colour.a < 1.0f;
    return material;
}

std::shared_ptr<Material> Material::Textured(std::shared_ptr<Texture> texture, const glm::vec2& tiling) {
    auto material = std::make_shared<Material>();
    material->mainTexture = std::move(texture);
    material->tiling = tiling;
    return material;
}

std::shared_ptr<Material> Material::Shared(const glm::vec4& colour) {
    static std::map<std::tuple<float, float, float, float>, std::shared_ptr<Material>> cache;
    auto& slot = cache[{colour.r, colour.g, colour.b, colour.a}];
    // An unseen colour yields a null slot, filled once; editing the returned material changes it
    // for all its users.
    if (!slot) {
        slot = Coloured(colour);
    }
    return slot;
}

std::shared_ptr<Material> Material::Skybox(Sky sky, std::string name) {
    auto material = std::make_shared<Material>();
    material->name = std::move(name);
    material->unlit = true;
    material->sky = std::make_shared<Sky>(std::move(sky));
    return material;
}

}  // namespace engine
