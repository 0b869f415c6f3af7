// Factories for shape descriptions.
#include "engine/physics/ShapeDesc.h"

#include <utility>

namespace engine {

// Takes half sizes: a 2 m cube is (1, 1, 1).
ShapeDesc ShapeDesc::Box(glm::vec3 halfExtents) {
    ShapeDesc desc;
    desc.type = ShapeType::Box;
    desc.halfExtents = halfExtents;
    return desc;
}

ShapeDesc ShapeDesc::Sphere(float radius) {
    ShapeDesc desc;
    desc.type = ShapeType::Sphere;
    desc.radius = radius;
    return desc;
}

// The height includes both caps, so radius 0.5 and height 2 leave a straight middle of 1 m.
ShapeDesc ShapeDesc::Capsule(float radius, float height) {
    ShapeDesc desc;
    desc.type = ShapeType::Capsule;
    desc.radius = radius;
    desc.height = height;
    return desc;
}

// The list is taken by value and moved in, so a caller that moves its own list avoids a copy.
ShapeDesc ShapeDesc::ConvexHull(std::vector<glm::vec3> points) {
    ShapeDesc desc;
    desc.type = ShapeType::ConvexHull;
    desc.points = std::move(points);
    return desc;
}

ShapeDesc ShapeDesc::TriangleMesh(std::vector<glm::vec3> vertices, std::vector<std::uint32_t> indices) {
    ShapeDesc desc;
    desc.type = ShapeType::TriangleMesh;
    desc.points = std::move(vertices);
    desc.indices = std::move(indices);
    return desc;
}

// Nothing here checks that heights holds rows * cols samples. With 3 rows of 4 columns it needs
// 12, and row 1, col 2 is heights[6].
ShapeDesc ShapeDesc::Heightfield(int rows, int cols, float cellSize, std::vector<float> heights) {
    ShapeDesc desc;
    desc.type = ShapeType::Heightfield;
    desc.rows = rows;
    desc.cols = cols;
    desc.cellSize = cellSize;
    desc.heights = std::move(heights);
    return desc;
}

ShapeDesc ShapeDesc::Compound(std::vector<Child> children) {
    ShapeDesc desc;
    desc.type = ShapeType::Compound;
    desc.children = std::move(children);
    return desc;
}

}  // namespace engine
