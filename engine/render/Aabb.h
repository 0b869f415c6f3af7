// An axis-aligned bounding box, used to cull meshes outside the camera's view.
#pragma once
#include <limits>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace engine {

struct Aabb {
    glm::vec3 min{std::numeric_limits<float>::max()};  ///< m
    glm::vec3 max{std::numeric_limits<float>::lowest()};  ///< m

    bool IsEmpty() const { return min.x > max.x || min.y > max.y || min.z > max.z; }
    glm::vec3 Centre() const { return (min + max) * 0.5f; }
    glm::vec3 Size() const { return IsEmpty() ? glm::vec3(0.0f) : max - min; }

    void Expand(const glm::vec3& point);
    void Expand(const Aabb& other);
    /// The box that holds this one after the transform (it grows under rotation, as it must).
    Aabb Transformed(const glm::mat4& transform) const;
};

}  // namespace engine
