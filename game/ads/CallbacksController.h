// The reward dispatcher: every coin reward of the game is credited here, and the reward of a
// video shown without a page callback is given here.
#pragma once
#include "engine/core/Component.h"
#include "game/session/AdManager.h"

namespace game {

class CallbacksController : public engine::Component {
public:
    static inline engine::Ref<CallbacksController> instance;

    void Awake() override { instance = this; }

    void VideoRewardCallback(bool isRewarded);
    /// Credits `coins` to "TotalCoins" now; kinds other than the welcome gift and the second
    /// video also open the coins pop-up.
    void AddCoins(int coins, AdManager::RewardDescType rewardDescType, AdManager::RewardType rewardType);
};

}  // namespace game
