// Shrinks a button while a pointer is held on it and snaps it back on release. Its tweens run on
// real time, so the buttons of the pause page react while the game is stopped.
#pragma once
#include "engine/core/Component.h"
#include "engine/tween/Easing.h"
#include "engine/tween/TweenSystem.h"

namespace engine {
class Button;
}

namespace game {

class ButtonAnimation : public engine::Component {
public:
    engine::EaseType effectType = engine::TweenSystem::defaultEase;  ///< curve of both tweens

    bool _pressed = false;     ///< a pointer is down on the button
    bool mb_btnDown = false;   ///< the pressed look has been started and not yet undone

    // Pointer events of the widget; the Button on this object forwards them once hooked up.
    void OnPointerDown();
    void OnPointerUp();

    void ButtonDownAnim();
    void ButtonUpAnim();

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    /// Listens to the Button on this object, once it is there.
    void Hook();
    engine::Ref<engine::Button> button_;
    int downListener_ = 0;
    int upListener_ = 0;
};

}  // namespace game
