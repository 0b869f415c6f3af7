// PLACEHOLDER: the bridge's calls into the native web-view activity are not built yet; each
// operation logs so. The callbacks already do what the game expects of them.
#include "game/config/WebViewController.h"

#include "engine/core/Log.h"

namespace game {

using engine::Log;

WebViewController::WebViewController() {
    Expose("OpenLink", &WebViewController::OpenLink);
    Expose("ExitApp", &WebViewController::ExitApp);
    Expose("gameHideWebView", &WebViewController::gameHideWebView);
}

void WebViewController::Awake() { instance = this; }
void WebViewController::Start() { Log::Info("------- WebViewController: the web-view activity is not built yet"); }
void WebViewController::LoadDummyUrls() { Log::Info("------- LoadDummyUrls not built yet"); }
void WebViewController::ShowToastMsg(const std::string& msg) {
    Log::Info("----------- callToShowToastMsg");
    Log::Info("------- toast \"" + msg + "\" not built yet");
}
void WebViewController::ShowMoreGames() { showWebView = true; }
void WebViewController::BackPressedAction() {
    if (showWebView) showWebView = false;
    else if (showExitView) showExitView = false;
    else showExitView = true;
}
void WebViewController::OpenLink(const std::string& str) { Log::Info("---------- OpenLink=" + str); }
void WebViewController::ExitApp(const std::string&) { Log::Info("----------ExitApp---"); }
void WebViewController::gameHideWebView(const std::string&) {
    Log::Info("---------- gameHideWebView");
    showWebView = false;
    showExitView = false;
}

}  // namespace game
