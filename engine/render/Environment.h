// Lighting, fog and sky shared by a frame's views.
#pragma once
#include <glm/vec3.hpp>

#include "engine/render/Sky.h"

namespace engine {

/// The sun: one directional light.
struct DirectionalLight {
    /// The way the light travels (from the sun towards the ground); need not be unit length.
    glm::vec3 direction{-0.3f, -1.0f, -0.4f};
    glm::vec3 colour{1.0f};
    float intensity = 1.0f;
};

/// Linear distance fog.
struct Fog {
    bool enabled = false;
    glm::vec3 colour{0.7f, 0.75f, 0.8f};
    float start = 50.0f;  ///< m from the camera where fog begins
    float end = 300.0f;  ///< m where only fog colour is left
};

struct Environment {
    DirectionalLight light;
    glm::vec3 ambient{0.3f, 0.32f, 0.35f};
    Fog fog;
    Sky sky;
};

}  // namespace engine
