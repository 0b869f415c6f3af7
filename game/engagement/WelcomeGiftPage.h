// The one-time welcome gift pop-up, opened at start until it is claimed. Claiming credits the gift;
// closing hands the start-up back to the session controller, which then opens the menu.
#pragma once
#include "game/ui/PopUpPage.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace game {

class WelcomeGiftPage : public PopUpPage {
public:
    static inline engine::Ref<WelcomeGiftPage> instance;
    /// Stored as "true" with the gift's coins when it is claimed.
    static constexpr const char* claimedKey = "WelcomeGiftClaimed";

    engine::Ref<engine::Button> ClaimBtn;
    engine::Ref<engine::Text> Desc;

    /// Hides the page until the session controller opens it.
    void Awake() override;
    /// Shows the page; its panel slides in.
    void Open();
    void Close();
    void claimBtnClick();
};

}  // namespace game
