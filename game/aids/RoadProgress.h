// How far along a level's road a point is: the centre line's length up to the point nearest to it.
// The search stays near the last answer, so where the road doubles back the truck is not taken
// for being on the other leg.
#pragma once
#include <vector>

#include "engine/core/Math.h"

namespace game {

class RoadPath;

class RoadProgress {
public:
    RoadProgress() = default;
    explicit RoadProgress(const RoadPath& road);

    bool Empty() const { return points_.size() < 2; }
    float Length() const { return Empty() ? 0 : along_.back(); }
    float Start() const { return start_; }
    float Finish() const { return finish_; }

    /// m along the road of the point nearest to `p`, searched over the whole road.
    float Locate(engine::Vec3 p) const;
    /// The same, searched within `window` m of `near` (the last answer); a tracked truck's way.
    float Track(engine::Vec3 p, float near, float window = 40) const;
    /// The point on the centre line `distance` m along.
    engine::Vec3 PointAt(float distance) const;

    /// m left to the finish from `distance` along, never below 0.
    float ToFinish(float distance) const;
    /// 0 at the start, 1 at the finish.
    float Fraction(float distance) const;

private:
    float Search(engine::Vec3 p, size_t from, size_t to) const;
    std::vector<engine::Vec3> points_;
    std::vector<float> along_;  ///< m from the first point to each point
    float start_ = 0, finish_ = 0;
};

}  // namespace game
