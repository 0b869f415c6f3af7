/*
 * Turns the road's points into a running table of lengths and answers distance questions from it.
 * The constructor fills along_ in step with points_, and the lookups rely on both sharing the same
 * indices. Search does the projection for Locate, which covers the whole road, and for Track,
 * which first cuts out a slice by binary search.
 */
#include "game/aids/RoadProgress.h"

#include <algorithm>

#include "game/content/RoadPath.h"

namespace game {

RoadProgress::RoadProgress(const RoadPath& road) : points_(road.points), start_(road.startDistance), finish_(road.finishDistance) {
    along_.reserve(points_.size());
    float total = 0;
    for (size_t i = 0; i < points_.size(); ++i) {
        if (i > 0) total += glm::length(points_[i] - points_[i - 1]);
        along_.push_back(total);
    }
    finish_ = std::clamp(finish_, start_, total);
}

float RoadProgress::Search(engine::Vec3 p, size_t from, size_t to) const {
    // A negative gap means that no segment has been measured yet.
    float best = 0, bestGap = -1;
    for (size_t i = from; i + 1 <= to && i + 1 < points_.size(); ++i) {
        engine::Vec3 a = points_[i], b = points_[i + 1], ab = b - a;
        float span = glm::dot(ab, ab);
        // t is the nearest spot's share of the segment, held to its ends; two equal points give
        // span 0, which must not be divided by.
        float t = span > 0 ? std::clamp(glm::dot(p - a, ab) / span, 0.0f, 1.0f) : 0.0f;
        float gap = glm::length(p - (a + ab * t));
        if (bestGap < 0 || gap < bestGap) {
            bestGap = gap;
            best = along_[i] + (along_[i + 1] - along_[i]) * t;
        }
    }
    return best;
}

float RoadProgress::Locate(engine::Vec3 p) const { return Empty() ? 0 : Search(p, 0, points_.size() - 1); }

float RoadProgress::Track(engine::Vec3 p, float near, float window) const {
    if (Empty()) return 0;
    auto index = [&](float d) {
        return static_cast<size_t>(std::lower_bound(along_.begin(), along_.end(), d) - along_.begin());
    };
    // With points every 10 m, near 25 and window 10 give indices 2 and 4; stepping back to 1 takes
    // in the segment from 10 to 20, which holds 15.
    size_t from = index(near - window), to = std::min(points_.size() - 1, index(near + window));
    return Search(p, from > 0 ? from - 1 : 0, to);
}

engine::Vec3 RoadProgress::PointAt(float distance) const {
    if (Empty()) return points_.empty() ? engine::Vec3(0) : points_.front();
    distance = std::clamp(distance, 0.0f, Length());
    // For lengths 0, 10, 30 and distance 15 this finds index 2, so t is 5 / 20 = 0.25. At the full
    // length it runs past the end, hence the clamp below.
    size_t i = static_cast<size_t>(std::upper_bound(along_.begin(), along_.end(), distance) - along_.begin());
    i = std::clamp<size_t>(i, 1, points_.size() - 1);
    float span = along_[i] - along_[i - 1];
    float t = span > 0 ? (distance - along_[i - 1]) / span : 0;
    return points_[i - 1] + (points_[i] - points_[i - 1]) * t;
}

float RoadProgress::ToFinish(float distance) const { return std::max(0.0f, finish_ - distance); }

float RoadProgress::Fraction(float distance) const {
    float span = finish_ - start_;
    return span > 0 ? std::clamp((distance - start_) / span, 0.0f, 1.0f) : 0.0f;
}

}  // namespace game
