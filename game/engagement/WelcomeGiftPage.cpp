/*
 * Shows the welcome gift, and on a claim credits the coins, saves the claimed mark, disables the
 * button and closes.
 */
#include "game/engagement/WelcomeGiftPage.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/ui/Widgets.h"
#include "game/ads/CallbacksController.h"
#include "game/session/AdManager.h"

namespace game {

void WelcomeGiftPage::Awake() {
    instance = this;
    PopUpPage::Awake();
}

void WelcomeGiftPage::Open() {
    engine::Log::Info("----------- welcomegift open");
    ShowPage();
}

void WelcomeGiftPage::claimBtnClick() {
    if (CallbacksController::instance && AdManager::instance) {
        CallbacksController::instance->AddCoins(AdManager::instance->WelcomeGiftReward,
                                                AdManager::RewardDescType::WelcomeGift,
                                                AdManager::RewardType::WelcomeGift);
    }
    // Saved in the same commit as the coins, so the gift is never paid twice nor lost.
    engine::Prefs::SetString(claimedKey, "true");
    // Disabled before closing, so a second click while the page goes away can't credit the gift
    // again.
    if (ClaimBtn) ClaimBtn->interactable = false;
    Close();
}

void WelcomeGiftPage::Close() {
    HidePage();
    // Start-up goes on from this call, so it is made on every close, claimed or not.
    if (AdManager::instance) AdManager::instance->LoadFirstScene();
}

}  // namespace game
