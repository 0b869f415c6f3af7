// The first-time player's tutorial: six steps, each an arrow next to one control of the level
// screen and a one-line instruction. "OK" advances; the sixth "OK" closes it for good.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace engine {
class Text;
}

namespace game {

class TutorialScript : public engine::Component {
public:
    static constexpr int stepCount = 6;
    /// The instruction of each step, in order.
    static const std::array<std::string, stepCount>& StepTexts();

    /// The tutorial of the current level scene, set when it wakes.
    static inline engine::Ref<TutorialScript> mee;

    std::vector<engine::Ref<engine::GameObject>> Arrows;  ///< entry i shows in step i
    engine::Ref<engine::Text> _Tutorialtext;
    int count = 0;  ///< the step showing

    void Awake() override { mee = this; }

    /// Shows step `count`: its arrow (the previous one hidden) and its instruction.
    void ChangeTutorial();
    /// The overlay's buttons pass their name; only "OK" does anything.
    void Onbuttonclick(const std::string& _btnName);
};

}  // namespace game
