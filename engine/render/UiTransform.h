// Rotation and scale of an interface item about a pivot inside its rectangle.
#pragma once
#include <glm/vec2.hpp>

#include "engine/render/UiRect.h"

namespace engine {

struct UiTransform {
    float rotation = 0.0f;  ///< radians, clockwise on screen
    glm::vec2 scale{1.0f};
    glm::vec2 pivot{0.5f};  ///< 0..1 across the rectangle, (0, 0) its top-left corner

    bool IsIdentity() const { return rotation == 0.0f && scale.x == 1.0f && scale.y == 1.0f; }
    /// Where a point given in frame pixels ends up once the rectangle is scaled and rotated about its pivot.
    glm::vec2 Apply(const UiRect& rect, glm::vec2 point) const;
};

}  // namespace engine
