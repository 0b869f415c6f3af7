// One thing to draw: a submesh of a mesh with a material at a place in the world, on a layer.
#pragma once
#include <cstdint>

#include <glm/mat4x4.hpp>

#include "engine/render/Aabb.h"

namespace engine {

class Mesh;
class Material;

struct DrawItem {
    const Mesh* mesh = nullptr;
    std::uint32_t subMesh = 0;
    const Material* material = nullptr;
    glm::mat4 model{1.0f};
    int layer = 0;  ///< 0 to 31, for the view's layer mask and cull distances
    /// The mesh bounds under `model`, when the caller already has them (every view culls by them);
    /// otherwise the queue works them out.
    const Aabb* worldBounds = nullptr;
};

}  // namespace engine
