/*
 * Shows why and how many coins were credited, and offers another rewarded video. Open fills the
 * two text lines before the close button is handed to PopUpMotion. WatchVideoClick passes a
 * callback to AdManager, which credits the coins and closes the page.
 */
#include "game/engagement/CoinsAddedPopUp.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Widgets.h"
#include "game/ads/CallbacksController.h"
#include "game/ui/PopUpMotion.h"

using RewardDescType = game::AdManager::RewardDescType;

namespace game {

void CoinsAddedPopUp::Awake() {
    instance = this;
    PopUpPage::Awake();
}

const char* CoinsAddedPopUp::ThanksText(RewardDescType reason) {
    switch (reason) {
        case RewardDescType::WatchVideo: return "Thank you for Watching!";
        case RewardDescType::Sharing: return "Thank you for Sharing!";
        case RewardDescType::Rating: return "Thank you for Rating!";
        case RewardDescType::Notification:
        case RewardDescType::Other: return "";
        case RewardDescType::WelcomeGift: return nullptr;
    }
    return "";
}

void CoinsAddedPopUp::Open(int Coins, RewardDescType rewardType) {
    ShowPage();
    // Null and empty differ here: null keeps the text already in the line, while an empty string
    // wipes it, so an earlier "Thank you for Watching!" does not stay above a reminder's reward.
    if (const char* thanks = ThanksText(rewardType); thanks && Desc) Desc->text = thanks;
    if (RewardDesc) RewardDesc->text = "Your reward " + std::to_string(Coins) + " Coins";
    PopUpMotion::LateCloseButton(CloseBtn.Get(), true);
}

void CoinsAddedPopUp::Close() { HidePage(); }

void CoinsAddedPopUp::WatchVideoClick() {
    if (!AdManager::instance) return;
    // The callback can outlive this page, so it holds a Ref and tests it before closing. The
    // AdManager is looked up again for the same reason.
    engine::Ref<CoinsAddedPopUp> self(this);
    AdManager::instance->ShowRewardVideoWithCallback([self](bool rewarded) {
        AdManager* session = AdManager::instance.Get();
        if (!rewarded || !session) return;
        const std::string coins = std::to_string(session->RewardToWatchAnotherVideo);
        if (CallbacksController::instance)
            CallbacksController::instance->AddCoins(session->RewardToWatchAnotherVideo, RewardDescType::WatchVideo,
                                                    AdManager::RewardType::WatchVideoAgain);
        session->ShowToast(coins + " coins added successfully");
        if (self) self->Close();
        session->ShowToast(coins + " Coins added successfully");
    });
}

}  // namespace game
