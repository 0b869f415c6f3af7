/*
 * Draws the loop once, on the first call of Get(), and answers from the stored points afterwards.
 * Straight and Arc work like a pen: each starts at at_ and heading_, appends to centre_ and leaves
 * the pen where the next section begins. The constructor then measures the loop, places slope and
 * bump, and lifts the points by HeightAt. PointAt, RotationAt and RoadMesh read the result,
 * treating a point's index times step as its distance.
 */
#include "game/vehicles/TestTrackLayout.h"

#include <algorithm>
#include <cmath>

using engine::Vec3;

namespace game {

namespace {
constexpr float step = 1;  ///< m between centre-line points
constexpr float pi = engine::Math::Pi;

/// 0 before a, 1 after b, a smooth S between.
float Ease(float x, float a, float b) {
    // With a == b one of these two returns is taken, so the division below never sees zero.
    if (x <= a) return 0;
    if (x >= b) return 1;
    return 0.5f - 0.5f * std::cos(pi * (x - a) / (b - a));
}
}  // namespace

const TestTrackLayout& TestTrackLayout::Get() {
    static const TestTrackLayout layout;
    return layout;
}

void TestTrackLayout::Straight(float length) {
    const Vec3 direction(std::sin(heading_), 0, std::cos(heading_));
    const int n = static_cast<int>(std::round(length / step));
    for (int i = 0; i < n; ++i) {
        // Only the start of each piece is stored; the section's end becomes the next section's
        // first point, so joins hold no duplicates.
        centre_.push_back(at_);
        at_ += direction * (length / static_cast<float>(n));
    }
}

void TestTrackLayout::Arc(float radius, float degrees) {
    const float turn = degrees * engine::Math::Deg2Rad;
    const float side = turn >= 0 ? 1.0f : -1.0f;
    // The centre lies to the right of the heading for a right turn.
    const Vec3 right(std::cos(heading_), 0, -std::sin(heading_));
    const Vec3 pivot = at_ + right * (radius * side);
    const int n = std::max(1, static_cast<int>(std::round(radius * std::abs(turn) / step)));
    const float start = heading_;
    for (int i = 0; i < n; ++i) {
        centre_.push_back(at_);
        const float h = start + turn * static_cast<float>(i + 1) / static_cast<float>(n);
        const Vec3 r(std::cos(h), 0, -std::sin(h));
        // Placed from the pivot, not from the previous point, so rounding does not build up.
        // Arc(14, 180) from x = 0 with heading 0 has its pivot at x = 14, takes 44 steps and ends
        // at x = 28, facing -z.
        at_ = pivot - r * (radius * side);
    }
    heading_ = start + turn;
}

TestTrackLayout::TestTrackLayout() {
    auto here = [this] { return static_cast<float>(centre_.size()) * step; };
    straightStart = here();
    Straight(480);
    straightEnd = here();
    hairpinStart = here();
    Arc(hairpinRadius, 180);
    hairpinEnd = here();
    Straight(40);
    Arc(60, -45);
    Straight(40);
    Arc(60, 45);
    // The back straight runs down to level with the start; the wide turn then closes the loop.
    const float back = at_.z;
    const float backStart = here();
    // The turns so far add up to 180 degrees, so the pen faces -z and at_.z metres bring it to z =
    // 0. From x of about 91.4, a right half circle of radius 45.7 then ends at the origin. Changed
    // arcs must keep that sum.
    Straight(back);
    Arc(at_.x / 2, 180);
    length_ = 0;
    // Measured while every y is still 0, so slope and bump add nothing to length_.
    for (size_t i = 0; i < centre_.size(); ++i) length_ += glm::length(centre_[(i + 1) % centre_.size()] - centre_[i]);

    slopeStart = backStart + 30;
    // Climb, level top and descent; the 60s must match those in HeightAt. With backStart at 698
    // the slope runs from 728 to 898.
    slopeEnd = slopeStart + 60 + 50 + 60;
    bumpAt = slopeEnd + 60;
    start = straightStart + 20;
    for (size_t i = 0; i < centre_.size(); ++i) centre_[i].y = HeightAt(static_cast<float>(i) * step);
}

float TestTrackLayout::HeightAt(float distance) const {
    const float h = slopeHeight * (Ease(distance, slopeStart, slopeStart + 60) - Ease(distance, slopeEnd - 60, slopeEnd));
    // The centre gets half the bump; RoadMesh tilts the edges by the other half, giving 0.3 m on
    // the left and 0 on the right at the top.
    return h + BumpAt(distance) / 2;
}

float TestTrackLayout::BumpAt(float distance) const {
    const float fromBump = distance - bumpAt;
    if (std::abs(fromBump) >= bumpLength / 2) return 0;
    // Full height at bumpAt, half of it 1.5 m away, and 0 at 3 m, where it meets the road without
    // a step.
    return bumpHeight * std::pow(std::cos(pi * fromBump / bumpLength), 2.0f);
}

bool TestTrackLayout::WalledAt(float distance) const { return distance > slopeStart - 5 && distance < slopeEnd + 5; }

Vec3 TestTrackLayout::PointAt(float distance) const {
    float d = std::fmod(distance, length_);
    // fmod keeps the sign, so -1 becomes length_ - 1.
    if (d < 0) d += length_;
    const size_t i = static_cast<size_t>(d / step) % centre_.size();
    const float t = d / step - std::floor(d / step);
    return glm::mix(centre_[i], centre_[(i + 1) % centre_.size()], t);
}

engine::Quat TestTrackLayout::RotationAt(float distance) const {
    Vec3 d = PointAt(distance + 1) - PointAt(distance - 1);
    // Dropping the height leaves a pure yaw, even on the slope.
    d.y = 0;
    return engine::Math::Euler(0, std::atan2(d.x, d.z) * engine::Math::Rad2Deg, 0);
}

engine::Mesh TestTrackLayout::RoadMesh() const {
    std::vector<engine::Vertex> vertices;
    std::vector<std::uint32_t> surface, walls;
    const size_t n = centre_.size();
    const float half = width / 2;
    constexpr float wallHeight = 0.8f;
    auto across = [&](size_t i) {
        Vec3 d = centre_[(i + 1) % n] - centre_[(i + n - 1) % n];
        d.y = 0;
        d = glm::normalize(d);
        return Vec3(d.z, 0, -d.x);  // right of the direction of travel
    };
    for (size_t i = 0; i < n; ++i) {
        const Vec3 right = across(i);
        const float v = static_cast<float>(i) * step / width;
        // The bump rises across the left half of the road only: taken fast, it throws the truck sideways.
        const Vec3 tilt(0, BumpAt(static_cast<float>(i) * step) / 2, 0);
        vertices.push_back({centre_[i] - right * half + tilt, {0, 1, 0}, {0, v}});
        vertices.push_back({centre_[i] + right * half - tilt, {0, 1, 0}, {1, v}});
    }
    for (size_t i = 0; i < n; ++i) {
        const auto a = static_cast<std::uint32_t>(2 * i), b = a + 1;
        const auto c = static_cast<std::uint32_t>(2 * ((i + 1) % n)), d = c + 1;
        surface.insert(surface.end(), {a, c, b, b, c, d});
    }
    // Walls: a vertical face on each edge of the raised stretch.
    for (size_t i = 0; i < n; ++i) {
        if (!WalledAt(static_cast<float>(i) * step)) continue;
        const size_t j = (i + 1) % n;
        for (int side = 0; side < 2; ++side) {
            const Vec3 p0 = vertices[2 * i + static_cast<size_t>(side)].position;
            const Vec3 p1 = vertices[2 * j + static_cast<size_t>(side)].position;
            const Vec3 inward = (side == 0 ? 1.0f : -1.0f) * across(i);
            // Walls append their own vertices behind the 2n road ones, so the lookups by 2 * i
            // stay valid and the normals can face inward.
            const auto base = static_cast<std::uint32_t>(vertices.size());
            for (const Vec3& p : {p0, p1, p1 + Vec3(0, wallHeight, 0), p0 + Vec3(0, wallHeight, 0)})
                vertices.push_back({p, inward, {0, 0}});
            // Facing the road.
            if (side == 0) walls.insert(walls.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
            else walls.insert(walls.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        }
    }
    engine::Mesh mesh;
    mesh.SetVertices(std::move(vertices));
    mesh.SetIndices(std::move(surface));
    mesh.AddSubMesh(walls);
    return mesh;
}

}  // namespace game
