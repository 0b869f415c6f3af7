/*
 * Runs a picture page from a delayed opening to its closing. Open only schedules showMenuAd, which
 * sets the picture, activates the page and starts the fade and the close button's growth. A tap on
 * the picture opens the link and closes the page too.
 */
#include "game/config/MenuAdPage.h"

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Widgets.h"
#include "game/session/AdManager.h"
#include "game/ui/PopUpMotion.h"

namespace game {

MenuAdPage::MenuAdPage() { Expose("showMenuAd", &MenuAdPage::showMenuAd); }

void MenuAdPage::Awake() {
    instance = this;
    gameObject->SetActive(false);
}

bool MenuAdPage::IsShowing() const { return gameObject->activeSelf(); }

// Without a session controller the delay falls back to 1 s.
void MenuAdPage::Open() {
    // A delayed call runs on game time whether the page is showing or not.
    Invoke("showMenuAd", AdManager::instance ? AdManager::instance->menuAdDelay : 1.0f);
}

void MenuAdPage::showMenuAd() {
    engine::Log::Info("------- menu ad shows");
    // Fetched at showing time, so a picture that arrived during the delay is still used.
    SetMenuAdTexture();
    gameObject->SetActive(true);
    if (MenuAdImg) {
        // Starts transparent, so the picture does not flash up at full strength before the fade.
        MenuAdImg->color.a = 0;
        PopUpMotion::FadeIn(MenuAdImg.Get(), fadeTime);
    }
    PopUpMotion::GrowIn(CloseBtn.Get(), closeGrowTime, closeDelay, true);
}

void MenuAdPage::SetMenuAdTexture() {
    // With no downloaded picture the widget keeps the sprite it has.
    if (MenuAdImg && AdManager::instance && AdManager::instance->menuAdImg)
        MenuAdImg->sprite = AdManager::instance->menuAdImg;
}

void MenuAdPage::MenuAdClick() {
    const std::string link = AdManager::instance ? AdManager::instance->MenuAdLinkTo : "";
    engine::Log::Info("MenuAdLink=" + link);
    engine::Application::OpenURL(link);
    Close();
}

void MenuAdPage::Close() { gameObject->SetActive(false); }

}  // namespace game
