// A state machine of clips driven by boolean parameters: each state plays a clip; a transition
// moves to another state, cross-fading, when its parameter takes its value.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimationPlayer.h"
#include "engine/core/Component.h"

namespace engine {

struct AnimatorController {
    struct State {
        std::string name;
        std::shared_ptr<AnimationClip> clip;
    };
    struct Transition {
        std::string from;  ///< empty: from any state
        std::string to;
        std::string parameter;
        bool value = true;
        float duration = 0.25f;  ///< s of cross-fade
    };
    std::vector<State> states;  ///< the first is the entry state
    std::vector<Transition> transitions;
    std::map<std::string, bool> parameters;  ///< with their start values
};

class Animator : public Component {
public:
    void SetController(AnimatorController controller);
    void SetBool(const std::string& name, bool value);
    bool GetBool(const std::string& name) const;
    const std::string& CurrentState() const { return current_; }
    bool IsInTransition() const { return fading_ > 0; }

    void Start() override;
    void LateUpdate() override;

private:
    void Enter(const std::string& state, float fade);

    AnimatorController controller_;
    std::map<std::string, bool> values_;
    AnimationPlayer player_;
    std::string current_;
    float fading_ = 0;  ///< s of cross-fade left
};

}  // namespace engine
