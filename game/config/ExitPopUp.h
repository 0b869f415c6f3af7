// The back key (Escape, or a controller's Back): it closes an open web page, opens the exit page
// when a network is there, and otherwise opens the game's own exit pop-up, which asks whether to
// quit. The pop-up's frame slides in and its two buttons grow in one after the other.
#pragma once
#include "engine/core/Component.h"

namespace game {

class ExitPopUp : public engine::Component {
public:
    static inline engine::Ref<ExitPopUp> instance;
    static constexpr float buttonGrowTime = 0.5f;  ///< s
    static constexpr float yesDelay = 0.4f;        ///< s
    static constexpr float noDelay = 0.5f;         ///< s

    engine::Ref<engine::GameObject> ExitInNoNet;  ///< the pop-up
    engine::Ref<engine::GameObject> PopUp;        ///< its sliding frame
    engine::Ref<engine::GameObject> YesBtn, NoBtn;
    bool isNativeExtiOpened = false;

    void Awake() override;
    void Update() override;

    /// What one press of the back key does.
    void BackKey();
    void YesClick();
    void NoClick();
    void OpenExitPopUp();
    void CloseExitPopUp();
};

}  // namespace game
