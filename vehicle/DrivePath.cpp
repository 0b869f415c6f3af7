/*
 * Lengths along the path are measured in three dimensions, but direction, bends and nearness are
 * judged in the flat x-z plane. The constructor builds a table of running lengths; Locate searches
 * it to turn a distance into a segment and a share of that segment, and the point, direction, bend
 * and crest queries build on this. Nearest goes the other way, from a position to a distance, and
 * PathTracker hands its last answer back as the next hint.
 */
#include "vehicle/DrivePath.h"

#include <algorithm>
#include <cmath>
#include <limits>

using engine::Vec3;

namespace vehicle {

namespace {
/// m either side of a point over which bends and crests are measured; smooths out the sampling.
constexpr float bendSpan = 4.0f;
constexpr float crestSpan = 2.0f;

engine::Vec2 Flat(const Vec3& v) { return {v.x, v.z}; }
}  // namespace

DrivePath::DrivePath(std::vector<Vec3> points, bool closed) : points_(std::move(points)), closed_(closed) {
    if (points_.size() < 2) return;
    along_.reserve(points_.size() + 1);
    along_.push_back(0);
    // On a loop the last step runs from the last point back to the first, because At wraps its
    // index. Four points in a 10 m square give 0, 10, 20, 30, 40: one entry more than there are
    // points.
    for (size_t i = 0; i < SegmentCount(); ++i) along_.push_back(along_.back() + glm::length(At(i + 1) - At(i)));
    length_ = along_.back();
}

float DrivePath::Wrap(float distance) const {
    if (length_ <= 0) return 0;
    if (!closed_) return std::clamp(distance, 0.0f, length_);
    // fmod keeps the sign of its first argument: on a 100 m loop -130 becomes -30, and the next
    // line makes it 70.
    float d = std::fmod(distance, length_);
    return d < 0 ? d + length_ : d;
}

// Needs a path that is not Empty: with no segments, SegmentCount() - 1 would wrap round. The
// callers check first.
void DrivePath::Locate(float distance, size_t& segment, float& t) const {
    const float d = Wrap(distance);
    auto it = std::upper_bound(along_.begin(), along_.end(), d);
    // upper_bound finds the first entry beyond d, so the segment starts one before it. With
    // entries 0, 10, 25 and d = 12 that is segment 1, and t is 2/15.
    size_t i = it == along_.begin() ? 0 : static_cast<size_t>(it - along_.begin()) - 1;
    // At the very end of an open path the search lands on the last point, which starts no segment;
    // this gives the last segment with t = 1.
    i = std::min(i, SegmentCount() - 1);
    const float span = along_[i + 1] - along_[i];
    segment = i;
    t = span > 0 ? std::clamp((d - along_[i]) / span, 0.0f, 1.0f) : 0.0f;
}

Vec3 DrivePath::PointAt(float distance) const {
    if (Empty()) return Vec3(0);
    size_t i;
    float t;
    Locate(distance, i, t);
    return glm::mix(At(i), At(i + 1), t);
}

Vec3 DrivePath::DirectionAt(float distance) const {
    if (Empty()) return Vec3(0, 0, 1);
    size_t i;
    float t;
    Locate(distance, i, t);
    Vec3 d = At(i + 1) - At(i);
    d.y = 0;
    const float length = glm::length(d);
    return length > 1e-6f ? d / length : Vec3(0, 0, 1);
}

float DrivePath::CurvatureAt(float distance) const {
    if (Empty()) return 0;
    const Vec3 a = PointAt(distance - bendSpan), b = PointAt(distance), c = PointAt(distance + bendSpan);
    const engine::Vec2 in = Flat(b - a), out = Flat(c - b);
    const float li = glm::length(in), lo = glm::length(out);
    // At either end of an open path the clamped samples coincide, so the bend there reads as 0.
    if (li < 1e-4f || lo < 1e-4f) return 0;
    // Turning from +z towards +x (the right) is a negative cross product in x-z.
    const float cross = in.x * out.y - in.y * out.x;
    const float angle = std::atan2(-cross, glm::dot(in, out));
    // Angle over the mean of the two chords. From (0, 4) to (4, 0) in x-z, cross is -16, the angle
    // +90 degrees, and the result 1.57 / 4 = 0.39, a right bend.
    return angle / (0.5f * (li + lo));
}

float DrivePath::CrestAt(float distance) const {
    if (Empty()) return 0;
    const Vec3 a = PointAt(distance - crestSpan), b = PointAt(distance), c = PointAt(distance + crestSpan);
    const float ha = glm::length(Flat(b - a)), hc = glm::length(Flat(c - b));
    if (ha < 1e-4f || hc < 1e-4f) return 0;
    const float slopeIn = (b.y - a.y) / ha, slopeOut = (c.y - b.y) / hc;
    // Change of slope per metre: up at 0.1 and then down at 0.1, over 2 m each, gives -0.2 / 2 =
    // -0.1.
    return (slopeOut - slopeIn) / (0.5f * (ha + hc));
}

float DrivePath::Nearest(const Vec3& position, float hint, float window) const {
    if (Empty()) return 0;
    const engine::Vec2 p = Flat(position);
    float best = std::numeric_limits<float>::max();
    float bestAlong = 0;
    const size_t segments = SegmentCount();
    auto consider = [&](size_t i) {
        const engine::Vec2 a = Flat(At(i)), b = Flat(At(i + 1));
        const engine::Vec2 ab = b - a;
        const float span = glm::dot(ab, ab);
        const float t = span > 0 ? std::clamp(glm::dot(p - a, ab) / span, 0.0f, 1.0f) : 0.0f;
        const engine::Vec2 closest = a + ab * t;
        const float d = glm::dot(p - closest, p - closest);
        if (d < best) {
            best = d;
            bestAlong = along_[i] + (along_[i + 1] - along_[i]) * t;
        }
    };
    if (hint < 0) {
        for (size_t i = 0; i < segments; ++i) consider(i);
        return bestAlong;
    }
    size_t first, last;
    float t;
    Locate(hint - window, first, t);
    Locate(hint + window, last, t);
    // A window across the start of a loop has first after last: on 100 m, a hint of 5 and a window
    // of 12 run from 93 to 17, so it is searched in two runs.
    if (!closed_ || first <= last) {
        for (size_t i = first; i <= last; ++i) consider(i);
    } else {
        for (size_t i = first; i < segments; ++i) consider(i);
        for (size_t i = 0; i <= last; ++i) consider(i);
    }
    return bestAlong;
}

void PathTracker::SetPath(const DrivePath* path) {
    path_ = path;
    started_ = false;
    travelled_ = 0;
}

void PathTracker::Reset(const Vec3& position) {
    // Clearing this makes Update search the whole path and keeps the jump to the new place out of
    // the distance travelled.
    started_ = false;
    travelled_ = 0;
    Update(position);
}

void PathTracker::Update(const Vec3& position) {
    if (!path_ || path_->Empty()) return;
    const float now = path_->Nearest(position, started_ ? along_ : -1.0f, window);
    if (started_) {
        float step = now - along_;
        // Crossing the start of a loop is a small step, not a whole lap backwards.
        if (path_->Closed()) {
            // On a 400 m loop, going from 398 to 3 is a step of -395, which becomes +5. This holds
            // while the truck covers less than half a lap between updates.
            const float half = path_->Length() / 2;
            if (step > half) step -= path_->Length();
            if (step < -half) step += path_->Length();
        }
        travelled_ += step;
    }
    along_ = now;
    started_ = true;
    const Vec3 onPath = path_->PointAt(now);
    // Up crossed with the direction points right (+z gives +x), so the offset is positive to the
    // right of the path.
    const Vec3 side = glm::cross(Vec3(0, 1, 0), path_->DirectionAt(now));
    offset_ = glm::dot(position - onPath, side);
}

}  // namespace vehicle
