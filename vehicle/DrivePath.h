// A path to drive along: points of a road's centre line (a loop or an open run), with the distance
// along it, how sharply it bends and how it crests at every point. The autopilot steers along it and
// plans its speed from the bends; lap counters measure progress on it.
#pragma once
#include <vector>

#include "engine/core/Math.h"

namespace vehicle {

class DrivePath {
public:
    DrivePath() = default;
    /// Points in driving order, about a metre or a few apart; a closed path returns to its first point.
    DrivePath(std::vector<engine::Vec3> points, bool closed);

    bool Empty() const { return points_.size() < 2; }
    bool Closed() const { return closed_; }
    float Length() const { return length_; }  ///< m
    size_t Count() const { return points_.size(); }
    const std::vector<engine::Vec3>& Points() const { return points_; }
    float DistanceOf(size_t index) const { return along_[index]; }  ///< m from the first point

    /// Wrapped into 0..Length on a loop, clamped on an open path.
    float Wrap(float distance) const;
    engine::Vec3 PointAt(float distance) const;
    engine::Vec3 DirectionAt(float distance) const;  ///< unit, flat
    /// 1/m, of the bend seen from above: positive bending right, negative left.
    float CurvatureAt(float distance) const;
    /// 1/m, of the path's height profile: negative over a crest, positive through a dip.
    float CrestAt(float distance) const;

    /// The distance along the path of the point nearest `position` (seen from above). With a hint
    /// (>= 0) only within `window` metres of it, so a loop that passes near itself is not confused.
    float Nearest(const engine::Vec3& position, float hint = -1, float window = 40) const;

private:
    /// Segment index and share of the way along it for a wrapped distance.
    void Locate(float distance, size_t& segment, float& t) const;
    size_t SegmentCount() const { return closed_ ? points_.size() : points_.size() - 1; }
    const engine::Vec3& At(size_t index) const { return points_[index % points_.size()]; }

    std::vector<engine::Vec3> points_;
    std::vector<float> along_;  ///< m, at each point (and at the closing point of a loop)
    bool closed_ = false;
    float length_ = 0;
};

/// Follows a moving position along a path and counts the whole way travelled: on a loop it keeps
/// growing lap after lap, and shrinks when driven backwards.
class PathTracker {
public:
    explicit PathTracker(const DrivePath* path = nullptr) : path_(path) {}
    /// m either side of the last place searched for the next; more than a step's travel, much less than
    /// the gap between two stretches of road that pass near each other.
    float window = 12;
    void SetPath(const DrivePath* path);
    void Update(const engine::Vec3& position);
    /// Starts again from the nearest point to `position`, as if nothing had been travelled.
    void Reset(const engine::Vec3& position);

    bool Started() const { return started_; }
    float Along() const { return along_; }        ///< m along the path, wrapped
    float Travelled() const { return travelled_; }  ///< m since the start, across laps
    float Offset() const { return offset_; }      ///< m from the path sideways (seen from above)

private:
    const DrivePath* path_;
    bool started_ = false;
    float along_ = 0;
    float travelled_ = 0;
    float offset_ = 0;
};

}  // namespace vehicle
