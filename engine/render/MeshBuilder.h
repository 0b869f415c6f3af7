// Builds common meshes: primitives, flat ground, heightfield terrain and roads along a spline.
// Every triangle a, b, c faces the way cross(b - a, c - a) points, outward for solids (the renderer's front
// faces); meshes are centred on the origin unless said otherwise.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/render/Mesh.h"
#include "engine/render/Spline.h"

namespace engine {

class MeshBuilder {
public:
    /// Road mesh material slots.
    static constexpr std::uint32_t roadSurface = 0;
    static constexpr std::uint32_t roadWalls = 1;

    static Mesh Box(const glm::vec3& size);  ///< size in m
    /// Along y, from -height/2 to +height/2, with caps.
    static Mesh Cylinder(float radius, float height, int segments);
    static Mesh Sphere(float radius, int rings, int segments);
    /// Base at -height/2, tip at +height/2.
    static Mesh Cone(float radius, float height, int segments);
    /// In the xz plane facing +y; uv (0, 0) at the -x, -z corner.
    static Mesh Plane(float width, float depth, int subdivisionsX, int subdivisionsZ);
    /// A road along the spline: submesh 0 is the surface strip (uv.x across 0..1, uv.y = metres along / width so a
    /// square texture repeats along the length), submesh 1 the walls on both edges wherever wallAt(t) is true
    /// (it may be empty). `samples` cross-sections are spaced evenly by distance.
    static Mesh Ribbon(const Spline& spline, float width, int samples, float wallHeight, float wallThickness,
                       const std::function<bool(float t)>& wallAt);
    /// Terrain: vertex (row, col) at x = col * cellSize, z = row * cellSize, y = heights[row * cols + col]; the
    /// origin is the corner of row 0, col 0; uv runs 0..1 over the whole field. Missing heights count as 0.
    static Mesh Heightfield(int rows, int cols, float cellSize, const std::vector<float>& heights);
};

}  // namespace engine
