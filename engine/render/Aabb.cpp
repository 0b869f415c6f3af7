// Growing and transforming bounding boxes.
#include "engine/render/Aabb.h"

#include <cmath>

#include <glm/common.hpp>

namespace engine {

void Aabb::Expand(const glm::vec3& point) {
    min = glm::min(min, point);
    max = glm::max(max, point);
}

void Aabb::Expand(const Aabb& other) {
    if (!other.IsEmpty()) {
        Expand(other.min);
        Expand(other.max);
    }
}

Aabb Aabb::Transformed(const glm::mat4& transform) const {
    if (IsEmpty()) {
        return *this;
    }
    // Centre and half extents: the new half extent is |M| times the old one (Arvo's method).
    const glm::vec3 centre = glm::vec3(transform * glm::vec4(Centre(), 1.0f));
    const glm::vec3 half = (max - min) * 0.5f;
    glm::vec3 newHalf(0.0f);
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            newHalf[row] += std::fabs(transform[col][row]) * half[col];
        }
    }
    Aabb result;
    result.min = centre - newHalf;
    result.max = centre + newHalf;
    return result;
}

}  // namespace engine
