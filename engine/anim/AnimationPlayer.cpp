/*
 * Keeps one state per clip name and mixes the active ones into a pose. Play, CrossFade and Stop
 * set which states are active and how their weights change. Advance moves times and weights on,
 * and Apply then samples the clips, blends them per transform path and writes the result to the
 * tree under a root. A frame therefore needs Advance before Apply.
 */
#include "engine/anim/AnimationPlayer.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

namespace engine {

void AnimationPlayer::AddClip(std::shared_ptr<AnimationClip> clip) {
    if (!clip) return;
    // A clip of the same name replaces the old one in place, so a running state keeps its time and
    // weight.
    if (State* s = Find(clip->Name())) s->clip = std::move(clip);
    else states_.push_back({std::move(clip)});
}

std::shared_ptr<AnimationClip> AnimationPlayer::GetClip(const std::string& name) const {
    const State* s = Find(name);
    return s ? s->clip : nullptr;
}

AnimationPlayer::State* AnimationPlayer::Find(const std::string& name) {
    for (auto& s : states_)
        if (s.clip->Name() == name) return &s;
    return nullptr;
}

const AnimationPlayer::State* AnimationPlayer::Find(const std::string& name) const {
    for (auto& s : states_)
        if (s.clip->Name() == name) return &s;
    return nullptr;
}

bool AnimationPlayer::Play(const std::string& name) {
    State* target = Find(name);
    if (!target) {
        Log::Warning("Animation: no clip named \"" + name + "\"");
        return false;
    }
    // Keeps the clip and puts the rest back to defaults, the target included, so playing a running
    // clip starts it over. States are assigned in place, so `target` stays valid.
    for (auto& s : states_) s = {s.clip};
    target->active = true;
    target->weight = 1;
    return true;
}

bool AnimationPlayer::CrossFade(const std::string& name, float fadeLength) {
    State* target = Find(name);
    if (!target) {
        Log::Warning("Animation: no clip named \"" + name + "\"");
        return false;
    }
    // Also keeps the division below from zero or negative lengths.
    if (fadeLength <= 0) return Play(name);
    float rate = 1 / fadeLength;
    for (auto& s : states_) {
        if (&s == target) continue;
        // The rate is weight per second: a fade of 0.5 s gives 2, so a state at weight 0.5 is gone
        // after 0.25 s.
        if (s.active) s.fadeRate = -rate;
    }
    // A target still under way keeps its time and weight, so fading back to a clip that was fading
    // out doesn't jump. A finished one restarts but keeps its weight; an inactive one starts from
    // weight 0.
    if (!target->active || target->clip->Finished(target->time)) {
        target->time = 0;
        if (!target->active) target->weight = 0;
        target->active = true;
    }
    target->fadeRate = rate;
    return true;
}

void AnimationPlayer::Stop() {
    for (auto& s : states_) s = {s.clip};
}

bool AnimationPlayer::IsPlaying(const std::string& name) const {
    const State* s = Find(name);
    // A finished Once clip stays active and holds its last pose, so this can be false while Weight
    // is still above 0.
    return s && s->active && !s->clip->Finished(s->time);
}

float AnimationPlayer::Weight(const std::string& name) const {
    const State* s = Find(name);
    return s && s->active ? s->weight : 0;
}

float AnimationPlayer::Time(const std::string& name) const {
    const State* s = Find(name);
    return s ? s->time : 0;
}

void AnimationPlayer::Advance(float deltaTime) {
    for (auto& s : states_) {
        if (!s.active) continue;
        s.time += deltaTime;
        s.weight = Math::Clamp01(s.weight + s.fadeRate * deltaTime);
        if (s.weight >= 1 && s.fadeRate > 0) s.fadeRate = 0;
        // A state faded out completely is reset, so it no longer counts as active and Apply passes
        // over it.
        if (s.weight <= 0 && s.fadeRate < 0) s = {s.clip};
    }
}

void AnimationPlayer::Apply(Transform& root) {
    // Blend every animated transform over the clips that move it, weights normalised.
    blends_.clear();
    for (auto& s : states_) {
        if (!s.active || s.weight <= 0) continue;
        float t = s.clip->LocalTime(s.time);
        for (const AnimationTrack& track : s.clip->Tracks()) {
            Pose p = track.Sample(t);
            auto at = std::find_if(blends_.begin(), blends_.end(),
                                   [&](const Blend& b) { return b.path == &track.path || *b.path == track.path; });
            // Tracks of different clips with an equal path share one blend. The stored pointer
            // refers to the clip's own track, so blends_ is refilled in each Apply.
            Blend& b = at != blends_.end() ? *at : blends_.emplace_back(Blend{&track.path});
            // q and -q are the same rotation, but summed with opposite signs they would cancel
            // out. The first one added sets the sign.
            if (b.weight > 0 && glm::dot(b.rotation, p.rotation) < 0) p.rotation = -p.rotation;
            b.position += p.position * s.weight;
            b.rotation += p.rotation * s.weight;
            b.scale += p.scale * s.weight;
            b.weight += s.weight;
            b.position_ |= track.animatesPosition;
            b.rotation_ |= track.animatesRotation;
            b.scale_ |= track.animatesScale;
        }
    }
    for (const Blend& b : blends_) {
        Transform* target = Bind(*b.path, root);
        if (!target || b.weight <= 0) continue;
        if (b.position_ && b.rotation_) {
            // The weights needn't add up to 1, so the sum is divided by their total: x = 0 at
            // weight 0.5 and x = 3 at 0.25 give 0.75 / 0.75 = 1.
            target->SetLocalPositionAndRotation(b.position / b.weight, b.rotation);
        } else if (b.position_) {
            target->SetLocalPosition(b.position / b.weight);
        } else if (b.rotation_) {
            target->SetLocalRotation(b.rotation);
        }
        if (b.scale_) target->SetLocalScale(b.scale / b.weight);
    }
}

Transform* AnimationPlayer::Bind(const std::string& path, Transform& root) {
    if (path.empty()) return &root;
    // Looked up again once the remembered one is gone or has left the tree; a renamed child keeps
    // its binding until then.
    auto at = std::find_if(bindings_.begin(), bindings_.end(), [&](const Binding& b) { return b.path == path; });
    if (at != bindings_.end()) {
        GameObject* o = at->target.Get();
        if (o && o->transform->IsChildOf(&root) && o->transform != &root) return o->transform;
    }
    Transform* found = root.Find(path);
    if (at == bindings_.end()) at = bindings_.insert(bindings_.end(), Binding{path, {}});
    // A failed search is stored as null, so a missing child is looked for again at the next Apply
    // and picked up once it exists.
    at->target = found ? found->gameObject : nullptr;
    return found;
}

}  // namespace engine
