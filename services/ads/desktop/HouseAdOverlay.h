// A house ad on screen: its picture full screen over the game on a persistent canvas above every
// page, a countdown on real time, and the game's clock held (time scale 0) until it closes. An
// interstitial can be closed after 3 s; a rewarded video earns its reward when the countdown
// ends and closes by itself a little later; closing a rewarded video early forfeits it. A click
// on the picture opens the ad's link.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Component.h"

namespace engine {
class Button;
class Text;
class Texture;
}  // namespace engine

namespace services::ads {

struct AdDisplay {
    bool rewarded = false;
    double durationSeconds = 5;
    std::shared_ptr<engine::Texture> picture;
    std::string label;  ///< shown in the corner, e.g. "Ad · Network 2"
    std::function<void()> onCountdownEnd;
    std::function<void()> onClick;
    /// Called once when the ad leaves the screen; `completed` when its countdown had ended.
    std::function<void(bool completed)> onClose;
};

class HouseAdOverlay : public engine::Component {
public:
    static constexpr double closableAfter = 3;  ///< s before an interstitial can be closed
    static constexpr double endCardSeconds = 3; ///< s a rewarded video stays up after its reward
    static constexpr int sortingOrder = 1000;   ///< above every page and pop-up

    /// Puts the ad on screen at once; null when another house ad is showing.
    static HouseAdOverlay* Open(AdDisplay display);
    static bool Showing();

    void Update() override;
    void LateUpdate() override;
    void OnDestroy() override;

    void Close();
    void Click();
    /// The app went to the background: the countdown waits.
    void SetPaused(bool paused) { paused_ = paused; }

private:
    void Build();
    void ShowCountdown();
    void Finish(bool completed);

    AdDisplay display_;
    double shown_ = 0;      ///< s of real time on screen
    double remaining_ = 0;  ///< s of the countdown
    double endedAt_ = -1;   ///< s on screen when the countdown ended
    float heldTimeScale_ = 1;
    bool paused_ = false;
    bool closed_ = false;
    engine::Ref<engine::Text> countdown_;
    engine::Ref<engine::GameObject> closeButton_;
};

}  // namespace services::ads
