/*
 * Decides what a back press does from three things: the network, the web view's flags and whether
 * the pop-up is open. Update polls the key and BackKey picks one action, either handing the press
 * to WebViewController or opening or closing the pop-up. isNativeExtiOpened carries the pop-up's
 * state from one press to the next, so only OpenExitPopUp and CloseExitPopUp should change it.
 */
#include "game/config/ExitPopUp.h"

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "game/config/WebViewController.h"
#include "game/session/AdManager.h"
#include "game/ui/PopUpMotion.h"

namespace game {

void ExitPopUp::Awake() {
    instance = this;
    if (ExitInNoNet) ExitInNoNet->SetActive(false);
}

void ExitPopUp::Update() {
    if (engine::Input::BackPressed()) BackKey();
}

void ExitPopUp::BackKey() {
    WebViewController* web = WebViewController::instance.Get();
    const bool online = AdManager::instance && AdManager::instance->isWifi_OR_Data_Availble();
    // The page flags count as well as the network, so a page opened online can still be closed
    // after the connection drops.
    if (online || (web && (web->showWebView || web->showExitView))) {
        // An open pop-up takes the press before the web view does.
        if (isNativeExtiOpened) {
            CloseExitPopUp();
        } else if (AdManager::instance && !AdManager::instance->ExitLink.empty() && web) {
            // Logged ahead of the call because BackPressedAction changes both flags.
            engine::Log::Info(web->showWebView || web->showExitView ? "------- back key: the web page closes"
                                                                    : "------- back key: the exit page opens");
            web->BackPressedAction();
        } else {
            OpenExitPopUp();
        }
    } else if (isNativeExtiOpened) {
        CloseExitPopUp();
    } else {
        OpenExitPopUp();
    }
}

void ExitPopUp::OpenExitPopUp() {
    if (ExitInNoNet) ExitInNoNet->SetActive(true);
    PopUpMotion::SlideIn(PopUp.Get(), true);
    // Yes starts at 0.4 s and No at 0.5 s; each takes 0.5 s, so the two overlap.
    PopUpMotion::GrowIn(YesBtn.Get(), buttonGrowTime, yesDelay, true);
    PopUpMotion::GrowIn(NoBtn.Get(), buttonGrowTime, noDelay, true);
    isNativeExtiOpened = true;
}

void ExitPopUp::CloseExitPopUp() {
    if (ExitInNoNet) ExitInNoNet->SetActive(false);
    isNativeExtiOpened = false;
}

void ExitPopUp::YesClick() {
    engine::Log::Info("------- ExitPopUp: quit");
    engine::Application::Quit();
}

void ExitPopUp::NoClick() { CloseExitPopUp(); }

}  // namespace game
