#include "game/config/WebViewController.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/NativeClass.h"
#include "engine/core/Time.h"
#include "game/config/ToastView.h"
#include "game/session/AdManager.h"

namespace game {

using engine::Application;
using engine::Log;

namespace {
// The links come from the remote configuration, which fills them on the session controller.
std::string MgLink() { return AdManager::instance ? AdManager::instance->MgLink : std::string(); }
std::string ExitLink() { return AdManager::instance ? AdManager::instance->ExitLink : std::string(); }
}  // namespace

WebViewController::WebViewController() {
    Expose("OpenLink", &WebViewController::OpenLink);
    Expose("ExitApp", &WebViewController::ExitApp);
    Expose("gameHideWebView", &WebViewController::gameHideWebView);
    Expose("ShowToastView", &WebViewController::ShowToastView);
}

void WebViewController::Awake() {
    instance = this;
    toast_ = ToastView::Create(transform);
}

void WebViewController::Start() { CallActivity("SetToastObj"); }

bool WebViewController::CallActivity(const std::string& method, const std::vector<std::string>& args) {
    engine::NativeResult result = engine::NativeClass::Call(activityClass, method, args);
    if (!result) Log::Warning("------- WebViewActivity." + method + " failed: " + result.error);
    return result.ok;
}

bool WebViewController::LoadDummyUrls() {
    // Both pages load now, so neither waits for the network when it is first shown.
    bool exitLoaded = CallActivity("LoadDummyExitView", {ExitLink()});
    bool moreGamesLoaded = CallActivity("LoadDummyMoreGamesView", {MgLink()});
    return exitLoaded && moreGamesLoaded;
}

bool WebViewController::ShowToastMsg(const std::string& msg) {
    Log::Info("----------- callToShowToastMsg");
    return CallActivity("ShowToastMessage", {msg});
}

bool WebViewController::ShowMoreGames() {
    // The flag follows what was asked for; a failed call is logged and reaches the caller.
    showWebView = true;
    return PageShown(CallActivity("showMoreGamesView", {MgLink(), Application::identifier}));
}

// A page covers the game as another screen would on a phone, so the game's clock stands still
// under it (a level's time, its truck); it runs again at its former pace once the page is gone.
bool WebViewController::PageShown(bool shown) {
    if (shown && !holdingTime_) {
        heldTimeScale_ = engine::Time::timeScale;
        holdingTime_ = true;
    }
    if (holdingTime_) engine::Time::timeScale = 0;
    return shown;
}

void WebViewController::PageGone() {
    if (!holdingTime_) return;
    holdingTime_ = false;
    engine::Time::timeScale = heldTimeScale_;
}

void WebViewController::LateUpdate() {
    // Pages under the web view set the time scale back as they start; the page holds it.
    if (holdingTime_) engine::Time::timeScale = 0;
}

bool WebViewController::BackPressedAction() {
    if (showWebView) {
        bool hidden = CallActivity("hideWebView");
        showWebView = false;
        PageGone();
        return hidden;
    }
    if (showExitView) {
        bool hidden = CallActivity("hideWebView");
        showExitView = false;
        PageGone();
        return hidden;
    }
    showExitView = true;
    return PageShown(CallActivity("showExitView", {ExitLink(), Application::identifier}));
}

void WebViewController::OpenLink(const std::string& str) {
    Log::Info("---------- OpenLink=" + str);
    Application::OpenURL("market://details?id=" + str);
}

void WebViewController::ExitApp(const std::string&) {
    Log::Info("----------ExitApp---");
    Application::Quit();
}

void WebViewController::gameHideWebView(const std::string&) {
    Log::Info("---------- gameHideWebView");
    showWebView = false;
    showExitView = false;
    PageGone();
}

void WebViewController::ShowToastView(const std::string& msg) {
    if (toast_) toast_->Show(msg);
}

ToastView* WebViewController::Toast() const { return toast_.Get(); }

}  // namespace game
