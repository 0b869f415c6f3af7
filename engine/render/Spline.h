// A Catmull-Rom spline through control points, parameterised by t in 0..1 over its whole length, for roads and paths.
#pragma once
#include <array>
#include <vector>

#include <glm/vec3.hpp>

namespace engine {

class Spline {
public:
    Spline() = default;
    explicit Spline(std::vector<glm::vec3> points, bool closed = false);

    void SetPoints(std::vector<glm::vec3> points, bool closed = false);
    const std::vector<glm::vec3>& Points() const { return points; }
    bool Closed() const { return closed; }
    /// At least two points are needed for a curve.
    bool Valid() const { return points.size() >= 2; }

    /// t = 0 is the first point, t = 1 the last (or the first again when closed); control point i sits at t = i / segments.
    glm::vec3 Point(float t) const;
    /// Unit direction of travel at t.
    glm::vec3 Tangent(float t) const;

    float Length() const { return length; }  ///< m
    /// The t that lies `distance` metres along the curve (clamped, or wrapped when closed).
    float TAtDistance(float distance) const;  ///< distance in m
    float DistanceAtT(float t) const;  ///< m

private:
    int SegmentCount() const;
    void Locate(float t, int& segment, float& local) const;
    /// The four control points around the segment `t` falls in, and `t`'s place within it (0..1).
    std::array<glm::vec3, 4> Around(float t, float& local) const;
    const glm::vec3& ControlPoint(int index) const;
    void BuildArcLengthTable();

    std::vector<glm::vec3> points;
    bool closed = false;
    float length = 0.0f;  ///< m
    /// Distance along the curve at evenly spaced t, for arc-length look-ups.
    std::vector<float> distances;
};

}  // namespace engine
