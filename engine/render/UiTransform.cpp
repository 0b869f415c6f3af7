// Pivot, scale and rotation of interface geometry.
#include "engine/render/UiTransform.h"

#include <cmath>

namespace engine {

glm::vec2 UiTransform::Apply(const UiRect& rect, glm::vec2 point) const {
    if (IsIdentity()) {
        return point;
    }
    const glm::vec2 origin(rect.x + pivot.x * rect.width, rect.y + pivot.y * rect.height);
    const glm::vec2 local = (point - origin) * scale;
    // With y pointing down the screen, this standard rotation turns clockwise as seen.
    const float c = std::cos(rotation);
    const float s = std::sin(rotation);
    return origin + glm::vec2(c * local.x - s * local.y, s * local.x + c * local.y);
}

}  // namespace engine
