/*
 * Runs a state machine whose boolean parameters decide which clip plays. SetController gives the
 * player one clip per state and enters the first; SetBool only stores a value, which LateUpdate
 * later tests against the transitions. Enter is where a state is taken up, so current_, the player
 * and fading_ change together there.
 */
#include "engine/anim/Animator.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

void Animator::SetController(AnimatorController controller) {
    controller_ = std::move(controller);
    values_ = controller_.parameters;
    player_ = AnimationPlayer();
    for (auto& state : controller_.states) player_.AddClip(state.clip);
    current_.clear();
    if (!controller_.states.empty()) Enter(controller_.states.front().name, 0);
}

void Animator::SetBool(const std::string& name, bool value) {
    if (!values_.count(name)) Log::Warning("Animator: no parameter named \"" + name + "\"");
    values_[name] = value;
}

bool Animator::GetBool(const std::string& name) const {
    auto it = values_.find(name);
    return it != values_.end() && it->second;
}

void Animator::Start() {
    if (current_.empty() && !controller_.states.empty()) Enter(controller_.states.front().name, 0);
}

void Animator::Enter(const std::string& state, float fade) {
    for (auto& s : controller_.states) {
        if (s.name != state) continue;
        current_ = state;
        // Play restarts the clip at full weight, while CrossFade keeps the time of one already
        // playing.
        if (fade > 0) player_.CrossFade(s.clip->Name(), fade);
        else player_.Play(s.clip->Name());
        fading_ = fade;
        return;
    }
    Log::Warning("Animator: no state named \"" + state + "\"");
}

void Animator::LateUpdate() {
    // One transition a frame, the first whose condition holds, never into the state it leaves.
    for (const auto& t : controller_.transitions) {
        if (!t.from.empty() && t.from != current_) continue;
        if (t.to == current_ || GetBool(t.parameter) != t.value) continue;
        Enter(t.to, t.duration);
        break;
    }
    // The frame that starts a fade counts too: 0.25 s at 0.05 s a frame leaves 0.2 s.
    fading_ = std::max(0.0f, fading_ - Time::deltaTime);
    player_.Update(Time::deltaTime, *transform);
}

}  // namespace engine
