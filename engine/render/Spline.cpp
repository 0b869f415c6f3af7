// Uniform Catmull-Rom evaluation and an arc-length table for distance look-ups.
#include "engine/render/Spline.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

namespace engine {

namespace {

/// Samples per segment for the arc-length table: plenty for road-sized curves.
constexpr int samplesPerSegment = 32;

}  // namespace

// Evaluates a curve through its control points and converts between t and distance. Point() and
// Tangent() share Around(), which picks a segment and its four neighbouring points. Setting the
// points samples Point() into a table of running distances, and TAtDistance() and DistanceAtT()
// read that table instead of the curve. The table is only rebuilt by SetPoints(), so points and
// table change together.
Spline::Spline(std::vector<glm::vec3> points, bool closed) {
    SetPoints(std::move(points), closed);
}

void Spline::SetPoints(std::vector<glm::vec3> newPoints, bool isClosed) {
    points = std::move(newPoints);
    closed = isClosed;
    // Must come last: the table is sampled through Point(), which reads both the points and the
    // closed flag.
    BuildArcLengthTable();
}

int Spline::SegmentCount() const {
    if (points.size() < 2) {
        return 0;
    }
    const int n = static_cast<int>(points.size());
    // Closing adds a segment from the last point back to the first: 4 points give 3 segments open,
    // 4 closed.
    return closed ? n : n - 1;
}

// Accepts indices outside the list, as Around() asks for neighbours beyond the ends. With 4
// points, index -1 gives point 3 when closed and point 0 when open. The list must not be empty.
const glm::vec3& Spline::ControlPoint(int index) const {
    const int n = static_cast<int>(points.size());
    if (closed) {
        return points[static_cast<std::size_t>(((index % n) + n) % n)];
    }
    return points[static_cast<std::size_t>(std::clamp(index, 0, n - 1))];
}

void Spline::Locate(float t, int& segment, float& local) const {
    const int segments = SegmentCount();
    if (closed) {
        t -= std::floor(t);
    } else {
        t = std::clamp(t, 0.0f, 1.0f);
    }
    const float scaled = t * static_cast<float>(segments);
    // Keeps the end in the last segment: with 3 open segments, t = 1 scales to 3 and becomes
    // segment 2, local 1. Likewise t = 0.5 scales to 1.5, segment 1, local 0.5.
    segment = std::min(static_cast<int>(scaled), segments - 1);
    local = scaled - static_cast<float>(segment);
}

std::array<glm::vec3, 4> Spline::Around(float t, float& local) const {
    int segment = 0;
    Locate(t, segment, local);
    return {ControlPoint(segment - 1), ControlPoint(segment), ControlPoint(segment + 1), ControlPoint(segment + 2)};
}

glm::vec3 Spline::Point(float t) const {
    if (points.empty()) {
        return glm::vec3(0.0f);
    }
    if (points.size() == 1) {
        return points.front();
    }
    float u = 0.0f;
    const auto [p0, p1, p2, p3] = Around(t, u);
    // Open ends repeat the end point, which keeps the curve from overshooting there.
    const float u2 = u * u;
    const float u3 = u2 * u;
    // At u = 0 this reduces to p1 and at u = 1 to p2, so the curve meets its control points and
    // neighbouring segments join.
    return 0.5f * ((2.0f * p1) + (-p0 + p2) * u + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * u2 +
                   (-p0 + 3.0f * p1 - 3.0f * p2 + p3) * u3);
}

glm::vec3 Spline::Tangent(float t) const {
    if (points.size() < 2) {
        return glm::vec3(0.0f, 0.0f, 1.0f);
    }
    float u = 0.0f;
    const auto [p0, p1, p2, p3] = Around(t, u);
    // The derivative of Point()'s polynomial by u, not t; the scale between them doesn't matter
    // once it is normalised.
    const glm::vec3 derivative =
        0.5f * ((-p0 + p2) + 2.0f * (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * u + 3.0f * (-p0 + 3.0f * p1 - 3.0f * p2 + p3) * u * u);
    const float size = glm::length(derivative);
    if (size > 1e-6f) {
        return derivative / size;
    }
    // Coinciding control points can make the derivative vanish; the segment's chord then gives the
    // direction, or +z if that has no length either.
    const glm::vec3 chord = p2 - p1;
    return glm::length(chord) > 1e-6f ? glm::normalize(chord) : glm::vec3(0.0f, 0.0f, 1.0f);
}

void Spline::BuildArcLengthTable() {
    distances.clear();
    length = 0.0f;
    const int segments = SegmentCount();
    if (segments == 0) {
        return;
    }
    // Entry i belongs to t = i / samples: 3 segments give 96 steps and 97 entries.
    const int samples = segments * samplesPerSegment;
    distances.reserve(static_cast<std::size_t>(samples) + 1);
    distances.push_back(0.0f);
    glm::vec3 previous = Point(0.0f);
    for (int i = 1; i <= samples; ++i) {
        // The last sample of a closed spline must be the start point, not Point(1) wrapped by the floor.
        const float t = static_cast<float>(i) / static_cast<float>(samples);
        const glm::vec3 current = (closed && i == samples) ? points.front() : Point(t);
        length += glm::distance(previous, current);
        distances.push_back(length);
        previous = current;
    }
}

float Spline::TAtDistance(float distance) const {
    if (distances.size() < 2 || length <= 0.0f) {
        return 0.0f;
    }
    if (closed) {
        distance = std::fmod(distance, length);
        // fmod keeps the sign: on a loop of 10 m, -3 stays -3 and becomes 7.
        if (distance < 0.0f) {
            distance += length;
        }
    } else {
        distance = std::clamp(distance, 0.0f, length);
    }
    // The running distances never decrease, so a binary search works.
    const auto upper = std::lower_bound(distances.begin(), distances.end(), distance);
    if (upper == distances.begin()) {
        return 0.0f;
    }
    const auto index = static_cast<std::size_t>(upper - distances.begin());
    if (index >= distances.size()) {
        return 1.0f;
    }
    const float d0 = distances[index - 1];
    const float d1 = distances[index];
    const float fraction = d1 > d0 ? (distance - d0) / (d1 - d0) : 0.0f;
    const float samples = static_cast<float>(distances.size() - 1);
    // If entry 4 is 4 m and entry 5 is 6 m, 5 m gives index 5 and fraction 0.5, so t = 4.5 /
    // samples.
    return (static_cast<float>(index - 1) + fraction) / samples;
}

float Spline::DistanceAtT(float t) const {
    if (distances.size() < 2) {
        return 0.0f;
    }
    if (closed) {
        t -= std::floor(t);
    } else {
        t = std::clamp(t, 0.0f, 1.0f);
    }
    const float scaled = t * static_cast<float>(distances.size() - 1);
    // Leaves a following entry to blend with: of 33 entries, an open spline's t = 1 uses index 31
    // with fraction 1.
    const auto index = std::min(static_cast<std::size_t>(scaled), distances.size() - 2);
    const float fraction = scaled - static_cast<float>(index);
    return distances[index] + (distances[index + 1] - distances[index]) * fraction;
}

}  // namespace engine
