// Plain description of a collision shape; the physics world turns it into Bullet shapes when a body is made.
#pragma once
#include <cstdint>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace engine {

enum class ShapeType { Box, Sphere, Capsule, ConvexHull, TriangleMesh, Heightfield, Compound };

/// Only the fields of the chosen type are read; the factories fill them.
/// Triangle meshes and heightfields are static ground (roads, terrain): a body using them never falls.
struct ShapeDesc {
    struct Child;

    ShapeType type = ShapeType::Box;
    glm::vec3 halfExtents{0.5f};        ///< m, Box
    float radius = 0.5f;                ///< m, Sphere and Capsule
    float height = 2.0f;                ///< m, Capsule: tip to tip along local y, both caps included
    std::vector<glm::vec3> points;      ///< m, body frame: ConvexHull points or TriangleMesh vertices
    std::vector<std::uint32_t> indices; ///< TriangleMesh: three vertex indices per triangle
    int rows = 0;                       ///< Heightfield samples along local z
    int cols = 0;                       ///< Heightfield samples along local x
    float cellSize = 1.0f;              ///< m, Heightfield distance between neighbouring samples
    std::vector<float> heights;         ///< m, Heightfield: rows * cols, heights[row * cols + col]
    std::vector<Child> children;        ///< Compound

    static ShapeDesc Box(glm::vec3 halfExtents);
    static ShapeDesc Sphere(float radius);
    static ShapeDesc Capsule(float radius, float height);
    static ShapeDesc ConvexHull(std::vector<glm::vec3> points);
    static ShapeDesc TriangleMesh(std::vector<glm::vec3> vertices, std::vector<std::uint32_t> indices);
    /// Sample (row, col) sits at (col * cellSize, height, row * cellSize) in the body frame:
    /// the body position is the corner of row 0, col 0 at height 0.
    static ShapeDesc Heightfield(int rows, int cols, float cellSize, std::vector<float> heights);
    static ShapeDesc Compound(std::vector<Child> children);
};

/// One part of a compound shape, placed in the compound's frame.
struct ShapeDesc::Child {
    ShapeDesc shape;
    glm::vec3 offset{0.0f};                         ///< m
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    /// False: never tested against triangle meshes or heightfields (see Collider::SetMeetsGround).
    bool meetsGround = true;
};

}  // namespace engine
