// The sky: a vertical gradient of three colours or a cube of six textures.
#pragma once
#include <array>
#include <memory>

#include <glm/vec3.hpp>

#include "engine/render/Texture.h"

namespace engine {

enum class SkyKind { Gradient, Cube };

struct Sky {
    SkyKind kind = SkyKind::Gradient;
    /// Gradient: straight up is `top`, level is `horizon`, straight down is `bottom`, blended linearly by the
    /// height of the view direction (its y).
    glm::vec3 top{0.25f, 0.45f, 0.85f};
    glm::vec3 horizon{0.75f, 0.85f, 0.95f};
    glm::vec3 bottom{0.35f, 0.33f, 0.3f};
    /// Gradient skies only: a sun disc where the light comes from, and drifting clouds over `clouds` of the sky
    /// (0 clear, 1 overcast). `time` (s) moves them.
    bool sunDisc = false;
    glm::vec3 sunColour{1.0f, 0.96f, 0.82f};
    float clouds = 0.0f;
    glm::vec3 cloudColour{1.0f, 1.0f, 1.0f};
    /// Cube faces in the order +x, -x, +y, -y, +z, -z, all the same square size. Any missing face falls back to the gradient.
    std::array<std::shared_ptr<Texture>, 6> faces;
};

}  // namespace engine
