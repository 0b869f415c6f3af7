// The game's bridge to the native web-view activity: the more-games and exit pages over the game,
// the short on-screen messages (toasts), and the activity's calls back into the game. Every call
// goes to the activity class by name; a call that fails is logged and reported to the caller. The
// flags follow what was asked for, and the activity's close callback clears them.
#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace game {

class ToastView;

class WebViewController : public engine::Component {
public:
    static inline engine::Ref<WebViewController> instance;
    static constexpr const char* activityClass = "com.corvane.webviewhandler.WebViewActivity";

    bool showWebView = false;   ///< the more-games web view is showing
    bool showExitView = false;  ///< the exit web view is showing

    WebViewController();
    void Awake() override;
    void Start() override;
    void LateUpdate() override;

    // Each returns whether the activity took every call it made.
    bool LoadDummyUrls();
    bool ShowToastMsg(const std::string& msg);
    bool ShowMoreGames();
    bool BackPressedAction();

    // Called back by the activity (through SendMessage, on the main thread).
    void OpenLink(const std::string& str);
    void ExitApp(const std::string& str);
    void gameHideWebView(const std::string& str);
    /// The desktop activity draws its toasts here.
    void ShowToastView(const std::string& msg);

    /// The toast surface on this object; null before Awake.
    ToastView* Toast() const;

private:
    /// Calls a static method of the activity; logs a failure.
    static bool CallActivity(const std::string& method, const std::vector<std::string>& args = {});

    /// While a page the activity showed covers the game, its clock stands still.
    bool PageShown(bool shown);
    void PageGone();

    engine::Ref<ToastView> toast_;
    bool holdingTime_ = false;
    float heldTimeScale_ = 1;
};

}  // namespace game
