// The rating prompt: the player lights stars; from the fourth star on the rate button shows and
// opens the store page (coins follow 2 s later), below it a thank-you button only closes.
// RateBtnHandler keeps a rating button of another page in step with it.
#pragma once
#include <vector>

#include "engine/core/Event.h"
#include "game/ui/PopUpPage.h"

namespace engine {
class Text;
}  // namespace engine

namespace game {

class RatePage : public PopUpPage {
public:
    static inline engine::Ref<RatePage> instance;
    /// Raised once the player rated or confirmed; no arguments.
    static inline engine::Event<> RateSuccessCallBack;

    std::vector<engine::Ref<engine::GameObject>> FillStars;  ///< lit stars, in star order
    engine::Ref<engine::GameObject> RateBtn, ThankYouBtn;
    engine::Ref<engine::Text> Desc;

    void Awake() override;
    void Open();
    void Close();
    /// Star buttons: 1 for the first star.
    void StarClick(int StarCount);
    void ThankYouClick();
    void RateClick();
};

class RateBtnHandler : public engine::Component {
public:
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

private:
    void MakeInert();
    int listener_ = -1;
};

/// The sharing prompt: sharing the game's link, with coins 2 s later.
class SharePage : public PopUpPage {
public:
    static inline engine::Ref<SharePage> instance;

    engine::Ref<engine::GameObject> CloseBtn;
    engine::Ref<engine::Text> Desc;

    void Awake() override;
    void Open();
    void Close();
    void ShareClick();
};

}  // namespace game
