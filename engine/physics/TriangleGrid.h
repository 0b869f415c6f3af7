// A level road's triangles filed by the square of ground each one covers: a wheel's short ray
// looks at the few triangles around it instead of walking Bullet's tree of the whole road (the
// crossing itself is Bullet's own triangle ray test, so hits are the ones Bullet finds), and a
// body above the road is known to meet none of them without a walk of that tree.
#pragma once
#include <cstdint>
#include <vector>

#include <btBulletCollisionCommon.h>

namespace engine {

class TriangleGrid {
public:
    /// Smaller meshes are left to Bullet's tree.
    static constexpr std::size_t minTriangles = 512;

    /// Reads the mesh in place (x, y, z per vertex; three indices per triangle): both must outlive it.
    TriangleGrid(const std::vector<float>& vertices, const std::vector<int>& indices);

    enum class Ray { Missed, Hit, TooLong };
    /// The nearest crossing of the segment, in the mesh's own frame, closer than `fraction` (0..1
    /// along it); on a hit `fraction` and `normal` are the crossing's. A ray over more ground than
    /// a few squares is left to the caller.
    Ray Cast(const btVector3& from, const btVector3& to, unsigned int flags, btScalar& fraction, btVector3& normal,
             int& triangle) const;

    /// Every triangle under the box (by x and z) lies wholly below its bottom, so none can meet
    /// what the box holds; false when in doubt (a box over more ground than a few squares).
    bool AllBelow(const btVector3& low, const btVector3& high) const;

private:
    btVector3 Vertex(int index) const;
    /// Seen from above, the box lies wholly outside one of the triangle's edges, so Bullet's
    /// test finds no crossing in it.
    inline bool Outside(std::uint32_t triangle, float lowX, float highX, float lowZ, float highZ) const;
    /// The squares under [lowX, highX] x [lowZ, highZ]; false when they are more than `most`.
    bool Squares(float lowX, float highX, float lowZ, float highZ, int most, int& c0, int& c1, int& r0, int& r1) const;

    const std::vector<float>& vertices_;
    const std::vector<int>& indices_;
    float cell_ = 1;                   ///< m, side of a square
    float originX_ = 0, originZ_ = 0;  ///< m, corner of the first square
    int columns_ = 1, rows_ = 1;
    std::vector<std::uint32_t> first_;      ///< per square, where its triangles start in filed_
    std::vector<std::uint32_t> filed_;      ///< triangle numbers, square after square
    std::vector<float> flatBounds_;         ///< per triangle: min x, max x, min z, max z
    /// Per triangle, seen from above: its three edges as lines (unit normal x, z pointing inside,
    /// and offset), then how far outside them Bullet's test may still find a crossing.
    std::vector<float> edges_;
    std::vector<float> top_;                ///< per square, the highest point of its triangles
    mutable std::vector<std::uint32_t> seen_;  ///< per triangle, the last ray that looked at it
    mutable std::uint32_t ray_ = 0;
};

/// A heightfield's highest sample over each of its cells: a ray or box wholly above the cells
/// under it meets none of the heightfield's triangles.
class HeightTops {
public:
    /// Samples as a heightfield body lays them out in its own frame: (col * cellSize, height,
    /// row * cellSize), heights[row * cols + col].
    HeightTops(int rows, int cols, float cellSize, const std::vector<float>& heights);
    /// Every cell under the box (by x and z) lies wholly below its bottom; false when in doubt (a
    /// box over more ground than a few cells). Nothing lies beside the heightfield.
    bool AllBelow(const btVector3& low, const btVector3& high) const;

private:
    int columns_ = 0, rows_ = 0;
    float cell_ = 1;
    std::vector<float> top_;  ///< per cell, row after row
};

}  // namespace engine
