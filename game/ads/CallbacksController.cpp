/*
 * Gives the reward for a finished video by the type the session controller holds, and credits
 * coins through AddCoins, which other reward sources can call directly.
 */
#include "game/ads/CallbacksController.h"

#include "engine/core/Log.h"
#include "game/engagement/CoinsAddedPopUp.h"
#include "game/session/GameEnums.h"

using engine::Log;
using RewardType = game::AdManager::RewardType;

namespace game {

void CallbacksController::VideoRewardCallback(bool isRewarded) {
    // An unrewarded video ends here, and the session is tested before its reward type is read.
    if (!isRewarded || !AdManager::instance) return;
    switch (AdManager::instance->VideoRewardType) {
        case RewardType::Coins:
            Log::Info("------ Give coins as reward");
            AddCoins(AdManager::instance->VideoRewardCoins, AdManager::RewardDescType::WatchVideo, RewardType::Coins);
            break;
        case RewardType::DoubleCoins: Log::Info("----- Give Double coins as reward"); break;
        case RewardType::Resume: Log::Info("----- Resume Game play"); break;
        case RewardType::WelcomeGift:
        case RewardType::WatchVideoAgain: break;
    }
}

void CallbacksController::AddCoins(int coins, AdManager::RewardDescType rewardDescType, RewardType rewardType) {
    // The pop-up is optional: when it is absent or the type is excluded, the coins below are still
    // credited.
    if (rewardType != RewardType::WelcomeGift && rewardType != RewardType::WatchVideoAgain && CoinsAddedPopUp::instance)
        CoinsAddedPopUp::instance->Open(coins, rewardDescType);
    GameEnums::AddToCoins(coins);
}

}  // namespace game
