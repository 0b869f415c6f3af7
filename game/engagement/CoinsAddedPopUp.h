// The pop-up that confirms credited coins (videos, sharing, rating, reminders): why, how many,
// and an offer of one more rewarded video for a few more coins.
#pragma once
#include "game/session/AdManager.h"
#include "game/ui/PopUpPage.h"

namespace engine {
class Text;
}  // namespace engine

namespace game {

class CoinsAddedPopUp : public PopUpPage {
public:
    static inline engine::Ref<CoinsAddedPopUp> instance;

    engine::Ref<engine::GameObject> CloseBtn;
    engine::Ref<engine::Text> Desc;        ///< the thanks line
    engine::Ref<engine::Text> RewardDesc;  ///< the amount line

    /// Hides the page until coins are credited.
    void Awake() override;
    void Open(int Coins, AdManager::RewardDescType rewardType);
    void Close();
    /// One more rewarded video; its reward is credited without a second pop-up.
    void WatchVideoClick();

    /// The thanks line for a reason; null for the welcome gift, which leaves the line alone.
    static const char* ThanksText(AdManager::RewardDescType reason);
};

}  // namespace game
