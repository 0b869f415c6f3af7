// The game's bridge to the native web-view activity: the more-games and exit pages over the game,
// the short on-screen messages (toasts), and the activity's calls back into the game.
#pragma once
#include <string>

#include "engine/core/Component.h"

namespace game {

class WebViewController : public engine::Component {
public:
    static inline engine::Ref<WebViewController> instance;

    bool showWebView = false;   ///< the more-games web view is showing
    bool showExitView = false;  ///< the exit web view is showing

    WebViewController();
    void Awake() override;
    void Start() override;

    void LoadDummyUrls();
    void ShowToastMsg(const std::string& msg);
    void ShowMoreGames();
    void BackPressedAction();

    // Called back by the activity (through SendMessage, on the main thread).
    void OpenLink(const std::string& str);
    void ExitApp(const std::string& str);
    void gameHideWebView(const std::string& str);
};

}  // namespace game
