// Plane extraction from a view-projection matrix and box tests.
#include "engine/render/Frustum.h"

#include <glm/geometric.hpp>

namespace engine {

Frustum Frustum::FromMatrix(const glm::mat4& m) {
    Frustum f;
    // glm indexes the column first, so a row is read across columns. A point is inside when -w <=
    // x <= w, which makes row3 + row0 and row3 - row0 non-negative there; y and z work alike.
    const glm::vec4 row0(m[0][0], m[1][0], m[2][0], m[3][0]);
    const glm::vec4 row1(m[0][1], m[1][1], m[2][1], m[3][1]);
    const glm::vec4 row2(m[0][2], m[1][2], m[2][2], m[3][2]);
    const glm::vec4 row3(m[0][3], m[1][3], m[2][3], m[3][3]);
    f.planes = {row3 + row0, row3 - row0, row3 + row1, row3 - row1, row3 + row2, row3 - row2};
    for (glm::vec4& plane : f.planes) {
        const float size = glm::length(glm::vec3(plane));
        // A plane with no normal is left as it is, which avoids dividing by zero.
        if (size > 0.0f) {
            plane /= size;
        }
    }
    return f;
}

bool Frustum::Intersects(const Aabb& box) const {
    if (box.IsEmpty()) {
        return false;
    }
    for (const glm::vec4& plane : planes) {
        // The corner furthest along the plane normal decides.
        const glm::vec3 corner(plane.x >= 0.0f ? box.max.x : box.min.x, plane.y >= 0.0f ? box.max.y : box.min.y,
                               plane.z >= 0.0f ? box.max.z : box.min.z);
        // If even this corner is behind the plane, the whole box is.
        if (plane.x * corner.x + plane.y * corner.y + plane.z * corner.z + plane.w < 0.0f) {
            return false;
        }
    }
    return true;
}

}  // namespace engine
