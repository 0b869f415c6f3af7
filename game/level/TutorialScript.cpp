/*
 * Walks the player through a fixed list of steps by one counter. Each accepted press either raises
 * the counter and redraws the arrow and text, or, on the last step, closes the overlay and stores
 * that the tutorial is done.
 */
#include "game/level/TutorialScript.h"

#include "engine/core/GameObject.h"
#include "engine/core/Prefs.h"
#include "engine/ui/Widgets.h"
#include "game/level/GameManager.h"
#include "game/session/GameEnums.h"

namespace game {

const std::array<std::string, TutorialScript::stepCount>& TutorialScript::StepTexts() {
    static const std::array<std::string, stepCount> texts{
        "Steer", "Accelerate", "Brake", "Time Left.", "Tap to pause the Game.", "Tap to change the camera View."};
    return texts;
}

void TutorialScript::ChangeTutorial() {
    if (count < 0 || count >= stepCount) return;
    auto arrow = [this](int i) -> engine::GameObject* {
        return i >= 0 && i < static_cast<int>(Arrows.size()) ? Arrows[i].Get() : nullptr;
    };
    if (engine::GameObject* previous = arrow(count - 1)) previous->SetActive(false);
    if (engine::GameObject* shown = arrow(count)) shown->SetActive(true);
    if (_Tutorialtext) _Tutorialtext->text = StepTexts()[count];
}

void TutorialScript::Onbuttonclick(const std::string& _btnName) {
    if (_btnName != "OK") return;
    // With six steps the limit is 4: a press at count 4 still advances to 5, and the press at
    // count 5 ends the tutorial.
    if (count > stepCount - 2) {
        if (GameManager::mee) GameManager::mee->CloseTutorial();
        engine::Prefs::SetInt(GameEnums::Tutorial, 1);
        return;
    }
    ++count;
    ChangeTutorial();
}

}  // namespace game
