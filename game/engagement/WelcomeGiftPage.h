// The one-time welcome gift pop-up, opened on the very first start. Claiming credits the gift;
// closing hands the start-up back to the session controller, which then opens the menu.
#pragma once
#include "engine/core/Component.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace game {

class WelcomeGiftPage : public engine::Component {
public:
    static inline engine::Ref<WelcomeGiftPage> instance;

    engine::Ref<engine::GameObject> PopUp;  ///< the panel that slides in
    engine::Ref<engine::Button> ClaimBtn;
    engine::Ref<engine::Text> Desc;

    /// Hides the page until the session controller opens it.
    void Awake() override;
    void Open();
    void Close();
    void claimBtnClick();
};

}  // namespace game
