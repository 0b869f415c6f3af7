// How a surface looks: colour, main texture with tiling and offset, lit or unlit, opaque or alpha-blended.
// A sky material carries a sky instead and is used as the scene's skybox.
#pragma once
#include <memory>
#include <string>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/render/Sky.h"
#include "engine/render/Texture.h"

namespace engine {

class Material {
public:
    std::string name;  ///< for logs and scene lookups only
    glm::vec4 colour{1.0f};  ///< RGBA 0..1, multiplies the texture; alpha matters when transparent
    std::shared_ptr<Texture> mainTexture;  ///< may be null: the colour alone
    glm::vec2 tiling{1.0f};
    /// Added to uv * tiling; moving it scrolls the texture across the surface.
    glm::vec2 offset{0.0f};
    bool unlit = false;
    bool transparent = false;
    bool doubleSided = false;  ///< draw back faces too (leaves, fences)
    /// Into the sun's shadow map. Broad surfaces that only receive shadows (ground, road) leave it off, which
    /// saves filling the map with them.
    bool castsShadows = true;
    /// Set on sky materials only.
    std::shared_ptr<Sky> sky;

    static std::shared_ptr<Material> Coloured(const glm::vec4& colour);
    static std::shared_ptr<Material> Textured(std::shared_ptr<Texture> texture, const glm::vec2& tiling = glm::vec2(1.0f));
    /// One shared material per colour, so everything painted the same draws in one instanced batch.
    static std::shared_ptr<Material> Shared(const glm::vec4& colour);
    static std::shared_ptr<Material> Skybox(Sky sky, std::string name = "Skybox");
};

}  // namespace engine
