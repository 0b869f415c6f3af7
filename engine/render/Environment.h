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

/// Sun shadows: a depth map from the sun fitted around the camera's near range, in one or two cascades
/// (the second, coarser one reaching further out), sampled with percentage-closer filtering.
struct Shadows {
    bool enabled = false;
    int mapSize = 1024;  ///< texels on a side of each cascade
    int cascades = 1;  ///< 1 or 2
    float distance = 60.0f;  ///< m from the camera that the last cascade covers
    float split = 20.0f;  ///< m: where the first of two cascades ends
    bool wideFilter = false;  ///< four filtered taps instead of one: softer edges
};

struct Environment {
    DirectionalLight light;
    Shadows shadows;
    glm::vec3 ambient{0.3f, 0.32f, 0.35f};
    Fog fog;
    Sky sky;
    float time = 0.0f;  ///< s of game time, for what drifts (clouds)
    /// The world views are drawn at this share of the window's width and height and then stretched to it; the
    /// interface stays sharp. Below 1 it spares a slow renderer most of its work.
    float resolutionScale = 1.0f;
};

}  // namespace engine
