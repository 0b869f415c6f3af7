/*
 * Runs two pop-ups, one for rating and one for sharing, and keeps rating buttons on other pages in
 * step with the first. Open resets the stars, a star click picks which button follows, and either
 * of those buttons saves IsRated, raises RateSuccessCallBack and closes the page. A RateBtnHandler
 * learns of the rating through that event while it is enabled, and from the saved value when it
 * starts.
 */
#include "game/engagement/RatePage.h"

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefs.h"
#include "engine/ui/Widgets.h"
#include "game/session/AdManager.h"
#include "game/ui/PopUpMotion.h"

using engine::Prefs;

namespace game {

namespace {
void SetActive(const engine::Ref<engine::GameObject>& object, bool active) {
    if (object) object->SetActive(active);
}
}  // namespace

void RatePage::Awake() {
    instance = this;
    PopUpPage::Awake();
}

void RatePage::Open() {
    ShowPage();
    for (auto& star : FillStars) SetActive(star, false);
    SetActive(ThankYouBtn, false);
    SetActive(RateBtn, false);
    if (AdManager::instance && !AdManager::instance->RateDesc.empty() && Desc) Desc->text = AdManager::instance->RateDesc;
}

void RatePage::Close() { HidePage(); }

void RatePage::StarClick(int StarCount) {
    // Both buttons are hidden first so that a changed choice leaves just one showing: five stars
    // and then two swaps the rate button for the thank-you button.
    SetActive(RateBtn, false);
    SetActive(ThankYouBtn, false);
    // Stars lit by an earlier, higher click stay lit.
    for (int i = 0; i < StarCount && i < static_cast<int>(FillStars.size()); ++i) SetActive(FillStars[i], true);
    SetActive(StarCount >= 4 ? RateBtn : ThankYouBtn, true);
}

void RatePage::RateClick() {
    Prefs::SetString("IsRated", "true");
    engine::Application::OpenURL("market://details?id=" + engine::Application::identifier);
    // The session controller runs the two-second wait, not this page, which closes a few steps
    // later.
    if (AdManager* session = AdManager::instance.Get(); session && session->RateCoins > 0)
        session->StartCoroutine(session->AddCoinsWithDelay(2.0f, session->RateCoins, AdManager::RewardDescType::Rating));
    RateSuccessCallBack.Invoke();
    Close();
}

void RatePage::ThankYouClick() {
    Prefs::SetString("IsRated", "true");
    RateSuccessCallBack.Invoke();
    Close();
}

void RateBtnHandler::OnEnable() { listener_ = RatePage::RateSuccessCallBack.Add([this] { MakeInert(); }); }

void RateBtnHandler::OnDisable() {
    RatePage::RateSuccessCallBack.Remove(listener_);
    listener_ = -1;
}

void RateBtnHandler::Start() {
    auto* button = gameObject->GetComponent<engine::Button>();
    if (!button) return;
    // Covers a rating saved before this component started, which the event no longer reports. No
    // click action is added in that case.
    if (Prefs::GetString("IsRated", "false") == "true") {
        button->interactable = false;
        return;
    }
    button->interactable = true;
    button->onClick.Add([] {
        if (AdManager::instance) AdManager::instance->ShowRatePopUp();
    });
}

void RateBtnHandler::MakeInert() {
    if (auto* button = gameObject->GetComponent<engine::Button>()) button->interactable = false;
}

void SharePage::Awake() {
    instance = this;
    PopUpPage::Awake();
}

void SharePage::Open() {
    ShowPage();
    if (AdManager::instance && !AdManager::instance->ShareDesc.empty() && Desc) Desc->text = AdManager::instance->ShareDesc;
    PopUpMotion::LateCloseButton(CloseBtn.Get(), false);
}

void SharePage::Close() { HidePage(); }

void SharePage::ShareClick() {
    Prefs::SetString("IsFBShared", "true");
    if (AdManager* session = AdManager::instance.Get()) {
        // The share itself is asked for zero coins because the reward is started separately just
        // below; passing ShareCoins here too would ask for it twice.
        session->FacebookShare(0);
        if (session->ShareCoins > 0)
            session->StartCoroutine(session->AddCoinsWithDelay(2.0f, session->ShareCoins, AdManager::RewardDescType::Sharing));
    }
    Close();
}

}  // namespace game
