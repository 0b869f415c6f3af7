// Plays clips on an object tree: one clip at once, or several weighted during a cross-fade.
// Shared by the legacy-style Animation component and the Animator.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/core/Object.h"

namespace engine {

class GameObject;
class Transform;

class AnimationPlayer {
public:
    void AddClip(std::shared_ptr<AnimationClip> clip);
    std::shared_ptr<AnimationClip> GetClip(const std::string& name) const;

    /// Starts the clip from its beginning at full weight; every other clip stops. False when
    /// there is no clip of that name.
    bool Play(const std::string& name);
    /// Fades the clip in over `fadeLength` seconds while the others fade out. A clip already
    /// playing keeps its time.
    bool CrossFade(const std::string& name, float fadeLength);
    void Stop();
    /// Playing and not yet finished (a looping clip never finishes).
    bool IsPlaying(const std::string& name) const;
    float Weight(const std::string& name) const;
    float Time(const std::string& name) const;  ///< s since the clip started

    /// Advances time and fades, then writes the blended pose to the animated transforms.
    void Update(float deltaTime, Transform& root) {
        Advance(deltaTime);
        Apply(root);
    }
    /// Advances time and fades only: what is playing, and how far, stay exact without a pose.
    void Advance(float deltaTime);
    /// Writes the blended pose at the clips' present times.
    void Apply(Transform& root);

private:
    struct State {
        std::shared_ptr<AnimationClip> clip;
        float time = 0;
        float weight = 0;
        float fadeRate = 0;  ///< weight per second, + in, - out
        bool active = false;
    };
    State* Find(const std::string& name);
    const State* Find(const std::string& name) const;

    /// The transform a track path names under `root`, remembered while it stays there.
    Transform* Bind(const std::string& path, Transform& root);

    struct Blend {
        const std::string* path = nullptr;
        Vec3 position{0}, scale{0};
        Quat rotation{0, 0, 0, 0};
        float weight = 0;
        bool position_ = false, rotation_ = false, scale_ = false;
    };
    struct Binding {
        std::string path;
        Ref<GameObject> target;
    };

    std::vector<State> states_;
    std::vector<Blend> blends_;      ///< this frame's, kept to reuse its memory
    std::vector<Binding> bindings_;
};

}  // namespace engine
