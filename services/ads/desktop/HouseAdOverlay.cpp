#include "services/ads/desktop/HouseAdOverlay.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"

using namespace engine;

namespace services::ads {

namespace {

Ref<HouseAdOverlay>& Current() {
    static Ref<HouseAdOverlay> current;
    return current;
}

GameObject* Rect(Transform* parent, const std::string& name, Vec2 anchor, Vec2 position, Vec2 size) {
    GameObject* object = GameObject::Create(name, parent);
    object->AddComponent<RectTransform>()->Place(anchor, position, size);
    return object;
}

Text* Label(Transform* parent, const std::string& name, const std::string& text, int fontSize, Vec2 anchor,
            Vec2 position, Vec2 size) {
    auto* label = Rect(parent, name, anchor, position, size)->AddComponent<Text>();
    label->text = text;
    label->fontSize = fontSize;
    label->bold = true;
    return label;
}

}  // namespace

bool HouseAdOverlay::Showing() { return static_cast<bool>(Current()); }

HouseAdOverlay* HouseAdOverlay::Open(AdDisplay display) {
    if (Showing()) return nullptr;
    GameObject* root = GameObject::Create("HouseAd");
    SceneManager::DontDestroyOnLoad(root);
    auto* overlay = root->AddComponent<HouseAdOverlay>();
    overlay->display_ = std::move(display);
    overlay->remaining_ = overlay->display_.durationSeconds;
    overlay->heldTimeScale_ = Time::timeScale;
    Time::timeScale = 0;
    overlay->Build();
    Current() = overlay;
    engine::Input::TakeBackKey(overlay);
    return overlay;
}

void HouseAdOverlay::Build() {
    gameObject->AddComponent<RectTransform>()->Stretch();
    gameObject->AddComponent<Canvas>()->sortingOrder = sortingOrder;
    Transform* root = transform;
    // The backdrop takes every touch, so nothing under the ad can be pressed.
    GameObject* backdrop = Rect(root, "AdBackdrop", {0.5f, 0.5f}, {0, 0}, {0, 0});
    backdrop->GetComponent<RectTransform>()->Stretch();
    backdrop->AddComponent<Image>()->color = {0, 0, 0, 1};

    GameObject* creative = Rect(root, "AdCreative", {0.5f, 0.5f}, {0, -20}, {1200, 600});
    auto* picture = creative->AddComponent<Image>();
    picture->sprite = display_.picture;
    picture->preserveAspect = true;
    Ref<HouseAdOverlay> self(this);
    auto* link = creative->AddComponent<Button>();
    link->navigable = false;  // a link opens only when the player points at it
    link->onClick.Add([self] {
        if (self) self->Click();
    });

    Label(root, "AdLabel", display_.label, 26, {0, 1}, {190, -34}, {360, 44})->alignment = TextAnchor::MiddleLeft;
    countdown_ = Label(root, "AdCountdown", "", 30, {1, 1}, {-330, -34}, {300, 44});
    countdown_->alignment = TextAnchor::MiddleRight;

    GameObject* close = Rect(root, "AdCloseBtn", {1, 1}, {-80, -34}, {120, 52});
    close->AddComponent<Image>()->color = {0.2f, 0.2f, 0.22f, 0.9f};
    auto* closer = close->AddComponent<Button>();
    closer->mainButton = true;  // Enter or the gamepad's A close the ad once it may close
    closer->onClick.Add([self] {
        if (self) self->Close();
    });
    Label(close->transform, "Text", "Close", 26, {0.5f, 0.5f}, {0, 0}, {120, 52})->raycastTarget = false;
    closeButton_ = close;
    close->SetActive(display_.rewarded);
    ShowCountdown();
}

void HouseAdOverlay::ShowCountdown() {
    if (!countdown_) return;
    int seconds = static_cast<int>(std::ceil(std::max(0.0, remaining_)));
    if (!display_.rewarded) countdown_->text = remaining_ > 0 ? "Ad ends in " + std::to_string(seconds) : "";
    else countdown_->text = endedAt_ < 0 ? "Reward in " + std::to_string(seconds) : "Reward earned!";
}

void HouseAdOverlay::Update() {
    if (closed_ || paused_) return;
    // Real time: the game's clock is held while the ad shows.
    double step = Time::unscaledDeltaTime;
    shown_ += step;
    if (endedAt_ < 0) {
        remaining_ -= step;
        if (remaining_ <= 0) {
            remaining_ = 0;
            endedAt_ = shown_;
            if (display_.onCountdownEnd) display_.onCountdownEnd();
        }
    }
    if (!display_.rewarded && shown_ >= closableAfter && closeButton_ && !closeButton_->activeSelf())
        closeButton_->SetActive(true);
    ShowCountdown();
    // The back key does what the close button does, once the button shows.
    if (engine::Input::BackPressedFor(this) && closeButton_ && closeButton_->activeSelf()) {
        Close();
        return;
    }
    if (display_.rewarded && endedAt_ >= 0 && shown_ - endedAt_ >= endCardSeconds) Close();
}

void HouseAdOverlay::LateUpdate() {
    // Pages set the time scale back to 1 as they run; the ad holds it until it closes.
    if (!closed_) Time::timeScale = 0;
}

void HouseAdOverlay::Click() {
    if (!closed_ && display_.onClick) display_.onClick();
}

void HouseAdOverlay::Close() {
    if (closed_) return;
    Finish(endedAt_ >= 0);
}

void HouseAdOverlay::Finish(bool completed) {
    closed_ = true;
    Time::timeScale = heldTimeScale_;
    engine::Input::ReleaseBackKey(this);
    if (Current().Get() == this) Current() = nullptr;
    engine::Destroy(gameObject);
    auto onClose = std::move(display_.onClose);
    display_ = {};
    if (onClose) onClose(completed);
}

void HouseAdOverlay::OnDestroy() {
    // Taken down from outside (the engine reset): only the clock goes back; the network sees
    // its overlay gone and forgets the show.
    if (closed_) return;
    closed_ = true;
    Time::timeScale = heldTimeScale_;
    engine::Input::ReleaseBackKey(this);
}

}  // namespace services::ads
