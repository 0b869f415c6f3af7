/*
 * Stores keyframes per transform path and samples them. AddKey finds or makes the track, keeps its
 * keys sorted and extends the clip's length. For playback, LocalTime turns elapsed time into clip
 * time, which each track's Sample takes; its binary search relies on the sorted keys.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>

namespace engine {

Pose AnimationTrack::Sample(float time) const {
    Pose pose;
    if (keys.empty()) return pose;
    auto toPose = [](const AnimationKey& k) { return Pose{k.position, k.rotation, k.scale}; };
    if (time <= keys.front().time || keys.size() == 1) return toPose(keys.front());
    if (time >= keys.back().time) return toPose(keys.back());
    // The ends are handled above, so `next` has a key before it. Keys at 0 and 2 s sampled at 0.5
    // s give s = 0.25.
    auto next = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const AnimationKey& k) { return t < k.time; });
    const AnimationKey& b = *next;
    const AnimationKey& a = *(next - 1);
    float span = b.time - a.time;
    float s = span > 0 ? (time - a.time) / span : 1;
    pose.position = glm::mix(a.position, b.position, s);
    pose.rotation = glm::slerp(a.rotation, b.rotation, s);
    pose.scale = glm::mix(a.scale, b.scale, s);
    return pose;
}

AnimationTrack& AnimationClip::AddTrack(const std::string& path) {
    for (auto& t : tracks_)
        if (t.path == path) return t;
    // May reallocate tracks_, so references from earlier calls don't outlive a new path.
    tracks_.push_back({path, {}});
    return tracks_.back();
}

void AnimationClip::AddKey(const std::string& path, AnimationKey key) {
    AnimationTrack& track = AddTrack(path);
    key.rotation = Math::Euler(key.euler);
    // A key with the time of an existing one goes in after it.
    auto at = std::upper_bound(track.keys.begin(), track.keys.end(), key.time,
                               [](float t, const AnimationKey& k) { return t < k.time; });
    track.keys.insert(at, key);
    length_ = std::max(length_, key.time);
}

float AnimationClip::LocalTime(float elapsed) const {
    if (length_ <= 0) return 0;
    // With a length of 2 s, 5 s elapsed gives 1 s, and exactly 2 s gives 0.
    if (wrap_ == Wrap::Loop) return std::fmod(std::max(0.0f, elapsed), length_);
    return std::min(elapsed, length_);
}

}  // namespace engine
