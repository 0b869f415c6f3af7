// A named animation: keyframed local poses of an object and of children found by path, sampled
// with linear blending between keys (rotations by slerp).
#pragma once
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

struct Pose {
    Vec3 position{0};
    Quat rotation{1, 0, 0, 0};
    Vec3 scale{1};
};

struct AnimationKey {
    float time = 0;  ///< s from the clip's start
    Vec3 position{0};
    Vec3 euler{0};   ///< degrees, as Math::Euler takes them
    Vec3 scale{1};
    Quat rotation{1, 0, 0, 0};  ///< `euler` as a rotation; AddKey fills it in
};

/// The keys of one transform: the animated object itself (empty path) or a child ("Legs/FrontLeft").
struct AnimationTrack {
    std::string path;
    std::vector<AnimationKey> keys;  ///< in time order
    bool animatesPosition = true;
    bool animatesRotation = true;
    bool animatesScale = false;
    Pose Sample(float time) const;
};

class AnimationClip {
public:
    enum class Wrap { Once, Loop };

    AnimationClip(std::string name, Wrap wrap) : name_(std::move(name)), wrap_(wrap) {}
    const std::string& Name() const { return name_; }
    Wrap WrapMode() const { return wrap_; }
    /// s: the last key's time over all tracks.
    float Length() const { return length_; }

    AnimationTrack& AddTrack(const std::string& path);
    /// Adds a key to the track of `path` (made when missing) and keeps the keys in time order.
    void AddKey(const std::string& path, AnimationKey key);
    const std::vector<AnimationTrack>& Tracks() const { return tracks_; }

    /// The clip's own time for a time since it started: wrapped for a loop, held at the end otherwise.
    float LocalTime(float elapsed) const;
    bool Finished(float elapsed) const { return wrap_ == Wrap::Once && elapsed >= length_; }

private:
    std::string name_;
    Wrap wrap_;
    float length_ = 0;
    std::vector<AnimationTrack> tracks_;
};

}  // namespace engine
