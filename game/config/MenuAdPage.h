// The menu ad: a full-screen picture of one of our games, shown once a run when the menu opens.
// It fades in on real time a moment after it is asked to open; its close button grows in only
// 2.5 s later, so the player sees the offer first. Tapping the picture opens its link.
#pragma once
#include "engine/core/Component.h"

namespace engine {
class Image;
}  // namespace engine

namespace game {

class MenuAdPage : public engine::Component {
public:
    static inline engine::Ref<MenuAdPage> instance;
    static constexpr float fadeTime = 1;            ///< s, on real time
    static constexpr float closeGrowTime = 0.4f;    ///< s
    static constexpr float closeDelay = 2.5f;       ///< s after the picture shows

    engine::Ref<engine::Image> MenuAdImg;      ///< the picture widget
    engine::Ref<engine::GameObject> CloseBtn;

    MenuAdPage();
    /// Registers the page and hides it.
    void Awake() override;
    /// Shows the page after the session controller's menuAdDelay.
    void Open();
    void Close();
    void MenuAdClick();
    /// Puts the downloaded picture into the picture widget.
    void SetMenuAdTexture();
    bool IsShowing() const;

private:
    void showMenuAd();
};

}  // namespace game
