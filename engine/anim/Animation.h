// Named clips played on the object it sits on, legacy style: Play, CrossFade, IsPlaying.
#pragma once
#include <memory>
#include <string>

#include "engine/anim/AnimationPlayer.h"
#include "engine/core/Component.h"

namespace engine {

class Animation : public Component {
public:
    /// Played when the component starts, if set.
    std::string defaultClip;
    /// The poses move nothing that rules or physics read (no collider rides on them): while
    /// nobody sees the frames the clips keep their time, but nothing is posed.
    bool visualOnly = false;

    void AddClip(std::shared_ptr<AnimationClip> clip) { player_.AddClip(std::move(clip)); }
    std::shared_ptr<AnimationClip> GetClip(const std::string& name) const { return player_.GetClip(name); }
    bool Play(const std::string& name) { return player_.Play(name); }
    bool CrossFade(const std::string& name, float fadeLength = 0.3f) { return player_.CrossFade(name, fadeLength); }
    void Stop() { player_.Stop(); }
    bool IsPlaying(const std::string& name) const { return player_.IsPlaying(name); }
    float Weight(const std::string& name) const { return player_.Weight(name); }

    void Start() override;
    void LateUpdate() override;

private:
    AnimationPlayer player_;
};

}  // namespace engine
