/*
 * Answers short ray casts and "is everything here below this box" questions from flat grids laid
 * over the ground. The TriangleGrid constructor does the heavy work once: it picks a square size,
 * files each triangle under the squares its bounds touch, and prepares highest points and edge
 * lines. Cast then narrows the candidates by square, bounds and edges before Bullet tests what is
 * left, while AllBelow reads only the highest points. HeightTops does the same height check for a
 * regular heightfield. When a query covers too much ground it gives up, and the caller needs
 * another way to the answer.
 */
#include "engine/physics/TriangleGrid.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

namespace engine {

namespace {

// Past these limits, walking the squares is refused: Cast answers TooLong and AllBelow answers
// false.
constexpr int mostSquaresPerRay = 16;
constexpr int mostSquaresPerBox = 64;
/// m: Bullet's tree and its edge tolerance may report a crossing this close outside a triangle.
constexpr float slack = 0.01f;
constexpr std::size_t mostSquares = 1 << 20;
/// Floats per triangle in edges_.
constexpr std::size_t edgeFloats = 10;

/// Bullet's triangle ray test, keeping the nearest crossing it reports.
class Nearest : public btTriangleRaycastCallback {
public:
    using btTriangleRaycastCallback::btTriangleRaycastCallback;
    // Bullet stores the returned fraction as its new limit, so later triangles are reported only
    // if they are nearer, and the last report kept here is the nearest.
    btScalar reportHit(const btVector3& hitNormal, btScalar hitFraction, int, int triangleIndex) override {
        normal = hitNormal;
        triangle = triangleIndex;
        hit = true;
        return hitFraction;
    }
    btVector3 normal{0, 0, 0};
    int triangle = -1;
    bool hit = false;
};

}  // namespace

btVector3 TriangleGrid::Vertex(int index) const {
    const std::size_t at = 3 * static_cast<std::size_t>(index);
    return btVector3(vertices_[at], vertices_[at + 1], vertices_[at + 2]);
}

// The order matters: bounds give the square size, the size gives the grid, and only then can
// triangles be counted and filed.
TriangleGrid::TriangleGrid(const std::vector<float>& vertices, const std::vector<int>& indices)
    : vertices_(vertices), indices_(indices) {
    const std::size_t count = indices.size() / 3;
    flatBounds_.resize(4 * count);
    float lowX = std::numeric_limits<float>::max(), lowZ = lowX, highX = std::numeric_limits<float>::lowest(), highZ = highX;
    double span = 0;
    for (std::size_t t = 0; t < count; ++t) {
        float* b = &flatBounds_[4 * t];
        // Inverted limits, so the first corner replaces all four.
        b[0] = b[2] = std::numeric_limits<float>::max();
        b[1] = b[3] = std::numeric_limits<float>::lowest();
        for (int k = 0; k < 3; ++k) {
            const btVector3 v = Vertex(indices[3 * t + static_cast<std::size_t>(k)]);
            b[0] = std::min(b[0], v.x());
            b[1] = std::max(b[1], v.x());
            b[2] = std::min(b[2], v.z());
            b[3] = std::max(b[3], v.z());
        }
        lowX = std::min(lowX, b[0]);
        highX = std::max(highX, b[1]);
        lowZ = std::min(lowZ, b[2]);
        highZ = std::max(highZ, b[3]);
        // Adds the longer flat side of each triangle; the average becomes the square size. Two
        // triangles with sides 2 and 4 give squares of 3 m, and the size never starts below 0.5 m.
        span += std::max(b[1] - b[0], b[3] - b[2]);
    }
    // Squares about the size of a triangle: each holds a few, and a triangle lies in a few.
    cell_ = std::max(0.5f, static_cast<float>(span / static_cast<double>(std::max<std::size_t>(count, 1))));
    // The extra one gives the far edge a square of its own: length 9 with squares of 3 needs index
    // 3, so 4 squares.
    const auto fit = [&](float length) { return static_cast<int>(std::floor(length / cell_)) + 1; };
    // A few small triangles spread over a wide area could ask for a huge grid; doubling the side
    // until it fits bounds the memory.
    while (static_cast<std::size_t>(fit(highX - lowX)) * static_cast<std::size_t>(fit(highZ - lowZ)) > mostSquares)
        cell_ *= 2;
    originX_ = lowX;
    originZ_ = lowZ;
    columns_ = fit(highX - lowX);
    rows_ = fit(highZ - lowZ);

    // Calls file with every square the triangle's flat bounds touch, even where the triangle
    // itself misses the square. Both passes below must use it, so that the counts match what is
    // filed.
    const auto squares = [&](const float* b, auto file) {
        const int c0 = static_cast<int>((b[0] - originX_) / cell_), c1 = static_cast<int>((b[1] - originX_) / cell_);
        const int r0 = static_cast<int>((b[2] - originZ_) / cell_), r1 = static_cast<int>((b[3] - originZ_) / cell_);
        for (int r = std::max(r0, 0); r <= std::min(r1, rows_ - 1); ++r)
            for (int c = std::max(c0, 0); c <= std::min(c1, columns_ - 1); ++c) file(static_cast<std::size_t>(r * columns_ + c));
    };
    // Counts go one place late, so the running sum turns them into start positions. Squares
    // holding 2, 0 and 3 triangles give 0, 2, 0, 3 and then 0, 2, 2, 5: square 1 is empty, and the
    // last entry is the total.
    std::vector<std::uint32_t> counts(static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_) + 1, 0);
    for (std::size_t t = 0; t < count; ++t) squares(&flatBounds_[4 * t], [&](std::size_t s) { ++counts[s + 1]; });
    for (std::size_t s = 1; s < counts.size(); ++s) counts[s] += counts[s - 1];
    // The starts are copied before the next pass, which moves counts forward as write positions.
    first_ = counts;
    filed_.resize(counts.back());
    top_.assign(counts.size() - 1, std::numeric_limits<float>::lowest());
    for (std::size_t t = 0; t < count; ++t) {
        const float highest = std::max({Vertex(indices[3 * t]).y(), Vertex(indices[3 * t + 1]).y(), Vertex(indices[3 * t + 2]).y()});
        // The whole triangle's highest corner counts in each of its squares. That may be too high
        // for a square it only grazes, which makes AllBelow doubt more often but never wrongly
        // agree.
        squares(&flatBounds_[4 * t], [&](std::size_t s) {
            filed_[counts[s]++] = static_cast<std::uint32_t>(t);
            top_[s] = std::max(top_[s], highest);
        });
    }
    seen_.assign(count, 0);

    edges_.resize(edgeFloats * count);
    for (std::size_t t = 0; t < count; ++t) {
        float* e = &edges_[edgeFloats * t];
        const btVector3 corner[3] = {Vertex(indices[3 * t]), Vertex(indices[3 * t + 1]), Vertex(indices[3 * t + 2])};
        const float longest = std::max({(corner[1] - corner[0]).length(), (corner[2] - corner[1]).length(), (corner[0] - corner[2]).length()});
        // Twice the signed area seen from above; its sign is the winding, which decides below
        // which side of each edge is inside. Corners (0, 0), (1, 0), (0, 1) in x and z give 1, and
        // the first edge's normal (0, 1) already points in.
        const float turn = (corner[1].x() - corner[0].x()) * (corner[2].z() - corner[0].z()) -
                           (corner[1].z() - corner[0].z()) * (corner[2].x() - corner[0].x());
        // Bullet takes a crossing up to a ten-thousandth of the triangle's height outside an edge;
        // ten times the longest side's thousandth, and rounding, is well beyond that.
        e[9] = 1e-3f * longest + slack;
        // Steep or edge-on from above: always left to Bullet.
        const bool steep = !(std::abs(turn) > 1e-3f * longest * longest);
        for (int k = 0; k < 3; ++k) {
            const btVector3& a = corner[k];
            const btVector3& b = corner[(k + 1) % 3];
            float nx = -(b.z() - a.z()), nz = b.x() - a.x();
            const float length = std::sqrt(nx * nx + nz * nz);
            if (steep || !(length > 0)) {
                e[3 * k] = e[3 * k + 1] = 0;
                e[3 * k + 2] = std::numeric_limits<float>::max();  // never outside
                continue;
            }
            const float inward = turn > 0 ? 1.0f : -1.0f;
            nx *= inward / length;
            nz *= inward / length;
            e[3 * k] = nx;
            e[3 * k + 1] = nz;
            e[3 * k + 2] = -(nx * a.x() + nz * a.z());
        }
    }
}

bool TriangleGrid::Outside(std::uint32_t triangle, float lowX, float highX, float lowZ, float highZ) const {
    const float* e = &edges_[edgeFloats * static_cast<std::size_t>(triangle)];
    const float beyond = -e[9];
    // Per edge, the box's corner farthest inside it.
    return e[0] * (e[0] > 0 ? highX : lowX) + e[1] * (e[1] > 0 ? highZ : lowZ) + e[2] < beyond ||
           e[3] * (e[3] > 0 ? highX : lowX) + e[4] * (e[4] > 0 ? highZ : lowZ) + e[5] < beyond ||
           e[6] * (e[6] > 0 ? highX : lowX) + e[7] * (e[7] > 0 ? highZ : lowZ) + e[8] < beyond;
}

// Ranges are inclusive and clamped to the grid. A box beside the grid gives an empty range, c0 >
// c1 or r0 > r1, and still returns true, so callers must expect that.
bool TriangleGrid::Squares(float lowX, float highX, float lowZ, float highZ, int most, int& c0, int& c1, int& r0,
                           int& r1) const {
    c0 = std::max(0, static_cast<int>(std::floor((lowX - originX_) / cell_)));
    c1 = std::min(columns_ - 1, static_cast<int>(std::floor((highX - originX_) / cell_)));
    r0 = std::max(0, static_cast<int>(std::floor((lowZ - originZ_) / cell_)));
    r1 = std::min(rows_ - 1, static_cast<int>(std::floor((highZ - originZ_) / cell_)));
    return c0 > c1 || r0 > r1 || (c1 - c0 + 1) * (r1 - r0 + 1) <= most;
}

bool TriangleGrid::AllBelow(const btVector3& low, const btVector3& high) const {
    int c0, c1, r0, r1;
    if (!Squares(low.x() - slack, high.x() + slack, low.z() - slack, high.z() + slack, mostSquaresPerBox, c0, c1, r0, r1))
        return false;
    // An empty range runs no step, so a box beside the mesh ends in true. A top within slack of
    // the box's bottom counts as touching.
    for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c)
            if (top_[static_cast<std::size_t>(r * columns_ + c)] >= low.y() - slack) return false;
    return true;
}

// The outputs are written only on a hit. Though const, a cast writes seen_ and ray_, so casts on
// one grid must not run at the same time.
TriangleGrid::Ray TriangleGrid::Cast(const btVector3& from, const btVector3& to, unsigned int flags, btScalar& fraction,
                                     btVector3& normal, int& triangle) const {
    const float lowX = std::min(from.x(), to.x()) - slack, highX = std::max(from.x(), to.x()) + slack;
    const float lowZ = std::min(from.z(), to.z()) - slack, highZ = std::max(from.z(), to.z()) + slack;
    int c0, c1, r0, r1;
    if (!Squares(lowX, highX, lowZ, highZ, mostSquaresPerRay, c0, c1, r0, r1)) return Ray::TooLong;
    if (c0 > c1 || r0 > r1) return Ray::Missed;  // beside the mesh
    // Each cast takes a new number instead of clearing seen_. When the counter wraps to 0, old
    // marks could match new numbers, so they are cleared and counting restarts at 1, leaving 0 to
    // mean not looked at.
    if (++ray_ == 0) {
        std::fill(seen_.begin(), seen_.end(), 0);
        ray_ = 1;
    }
    Nearest nearest(from, to, flags);
    // Starting from the caller's fraction drops crossings no nearer than one already found.
    nearest.m_hitFraction = fraction;
    for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c) {
            const std::size_t square = static_cast<std::size_t>(r * columns_ + c);
            for (std::uint32_t i = first_[square]; i < first_[square + 1]; ++i) {
                const std::uint32_t t = filed_[i];
                // A triangle spanning several squares is filed in each; the mark lets it be tested
                // once per ray.
                if (seen_[t] == ray_) continue;
                seen_[t] = ray_;
                const float* b = &flatBounds_[4 * static_cast<std::size_t>(t)];
                // The cheap bounds check goes first, as a square also holds triangles that lie
                // away from the ray.
                if (b[1] < lowX || b[0] > highX || b[3] < lowZ || b[2] > highZ) continue;
                if (Outside(t, lowX, highX, lowZ, highZ)) continue;
                btVector3 corners[3] = {Vertex(indices_[3 * t]), Vertex(indices_[3 * t + 1]), Vertex(indices_[3 * t + 2])};
                nearest.processTriangle(corners, 0, static_cast<int>(t));
            }
        }
    if (!nearest.hit) return Ray::Missed;
    fraction = nearest.m_hitFraction;
    normal = nearest.normal;
    triangle = nearest.triangle;
    return Ray::Hit;
}

// Four samples in a row make three cells; a grid with fewer than two rows or columns has none.
HeightTops::HeightTops(int rows, int cols, float cellSize, const std::vector<float>& heights)
    : columns_(std::max(cols - 1, 0)), rows_(std::max(rows - 1, 0)), cell_(cellSize) {
    const auto at = [&](int row, int col) { return heights[static_cast<std::size_t>(row) * static_cast<std::size_t>(cols) + static_cast<std::size_t>(col)]; };
    top_.reserve(static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_));
    for (int row = 0; row < rows_; ++row)
        for (int col = 0; col < columns_; ++col)
            top_.push_back(std::max({at(row, col), at(row, col + 1), at(row + 1, col), at(row + 1, col + 1)}));
}

bool HeightTops::AllBelow(const btVector3& low, const btVector3& high) const {
    // NaN is the one value unequal to itself; such a box is answered with doubt before its
    // coordinates are turned into integers.
    if (!(low.x() == low.x() && high.x() == high.x() && low.z() == low.z() && high.z() == high.z())) return false;
    // Slack widens the range on both sides: with cells of 1 m, a box from 2.005 to 2.5 covers
    // cells 1 and 2.
    const auto first = [&](float at) { return static_cast<long long>(std::floor((at - slack) / cell_)); };
    const auto last = [&](float at) { return static_cast<long long>(std::floor((at + slack) / cell_)); };
    const long long c0 = std::max(first(low.x()), 0LL), c1 = std::min(last(high.x()), static_cast<long long>(columns_) - 1);
    const long long r0 = std::max(first(low.z()), 0LL), r1 = std::min(last(high.z()), static_cast<long long>(rows_) - 1);
    if (c0 > c1 || r0 > r1) return true;  // beside the heightfield
    if ((c1 - c0 + 1) * (r1 - r0 + 1) > mostSquaresPerBox) return false;
    for (long long r = r0; r <= r1; ++r)
        for (long long c = c0; c <= c1; ++c)
            if (top_[static_cast<std::size_t>(r * columns_ + c)] >= low.y() - slack) return false;
    return true;
}

}  // namespace engine
