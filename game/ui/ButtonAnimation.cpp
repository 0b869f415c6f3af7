#include "game/ui/ButtonAnimation.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Widgets.h"

namespace game {

void ButtonAnimation::Awake() { Hook(); }

// A scene may add the Button after this component; by Start both are there.
void ButtonAnimation::Start() { Hook(); }

void ButtonAnimation::Hook() {
    if (button_) return;
    engine::Button* button = GetComponent<engine::Button>();
    if (!button) return;
    button_ = button;
    // Kept while hidden too: a release that arrives after the page closed still counts.
    downListener_ = button->onPointerDown.Add([this] { OnPointerDown(); });
    upListener_ = button->onPointerUp.Add([this] { OnPointerUp(); });
}

void ButtonAnimation::OnDestroy() {
    if (engine::Button* button = button_.Get()) {
        button->onPointerDown.Remove(downListener_);
        button->onPointerUp.Remove(upListener_);
    }
    button_.Reset();
}

void ButtonAnimation::OnPointerDown() { _pressed = true; }
void ButtonAnimation::OnPointerUp() { _pressed = false; }

void ButtonAnimation::Update() {
    // Only the state at the frame matters: a press and release inside one frame shows nothing.
    if (_pressed && !mb_btnDown)
        ButtonDownAnim();
    else if (!_pressed && mb_btnDown)
        ButtonUpAnim();
}

void ButtonAnimation::ButtonDownAnim() {
    mb_btnDown = true;
    engine::TweenSystem::ScaleTo(gameObject, {{"x", 0.9f}, {"y", 0.9f}, {"time", 0.1f}, {"easetype", effectType}, {"IgnoreTimeScale", true}});
}

void ButtonAnimation::ButtonUpAnim() {
    mb_btnDown = false;
    engine::TweenSystem::ScaleTo(gameObject, {{"x", 1}, {"y", 1}, {"time", 0}, {"easetype", effectType}, {"IgnoreTimeScale", true}});
}

}  // namespace game
