// The six planes of a camera's view volume, for culling bounding boxes.
#pragma once
#include <array>

#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

#include "engine/render/Aabb.h"

namespace engine {

class Frustum {
public:
    /// Planes of projection * view (OpenGL clip space, -w..w on every axis).
    static Frustum FromMatrix(const glm::mat4& viewProjection);
    /// False only when the box is wholly outside one plane; a box near a corner may pass, which is harmless.
    bool Intersects(const Aabb& box) const;

private:
    /// ax + by + cz + d >= 0 inside.
    std::array<glm::vec4, 6> planes{};
};

}  // namespace engine
