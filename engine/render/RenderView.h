// One camera's view for a frame: matrices, position, where on screen, how it clears, and which layers it
// draws how far.
#pragma once
#include <array>
#include <cstdint>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace engine {

/// Colour: fill with the clear colour. Sky: draw the environment's sky. DepthOnly: keep the picture, reset depth
/// (an overlay camera). Nothing: draw on top of what is there, depth included.
enum class ClearMode { Colour, Sky, DepthOnly, Nothing };

constexpr int layerCount = 32;

struct RenderView {
    glm::mat4 view{1.0f};
    glm::mat4 projection{1.0f};
    glm::vec3 cameraPosition{0.0f};  ///< m, world space
    float depth = 0.0f;  ///< the camera's depth: views draw lowest first
    /// x, y, width, height as fractions of the frame, from the bottom-left corner.
    glm::vec4 viewport{0.0f, 0.0f, 1.0f, 1.0f};
    ClearMode clearMode = ClearMode::Sky;
    glm::vec4 clearColour{0.0f, 0.0f, 0.0f, 1.0f};
    /// Bit n set: objects on layer n are drawn.
    std::uint32_t layerMask = 0xFFFFFFFFu;
    /// m per layer; an object further than this from the camera is not drawn. 0 leaves it to the far plane.
    std::array<float, layerCount> cullDistances{};
};

}  // namespace engine
