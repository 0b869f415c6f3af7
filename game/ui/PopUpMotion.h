// The motions every pop-up page shares: the panel sliding in from above, buttons growing in
// late (a close button that shows only after the offer has been seen), and a picture fading in.
#pragma once
#include "engine/tween/TweenSystem.h"

namespace engine {
class GameObject;
class Graphic;
}  // namespace engine

namespace game {

class PopUpMotion {
public:
    static constexpr float slideHeight = 1000;     ///< local units above the resting place
    static constexpr float slideTime = 0.4f;       ///< s
    static constexpr float lateCloseTime = 0.5f;   ///< s
    static constexpr float lateCloseDelay = 2.5f;  ///< s

    /// Puts the panel on its local origin and slides it in from local y = 1000 to there in
    /// 0.4 s with the spring curve. With stopRunning, every tween of the panel is removed first.
    static engine::TweenId SlideIn(engine::GameObject* panel, bool stopRunning = false);

    /// Grows the object from scale 0 on x and y back to the scale it has now, after a delay,
    /// with the spring curve. With reset, its running tweens are removed and its scale set to 1
    /// first, so it grows to full size whatever state it was left in.
    static engine::TweenId GrowIn(engine::GameObject* object, float time, float delay, bool reset);

    /// A close button that appears 2.5 s after the page: a GrowIn of 0.5 s.
    static engine::TweenId LateCloseButton(engine::GameObject* closeBtn, bool reset) {
        return GrowIn(closeBtn, lateCloseTime, lateCloseDelay, reset);
    }

    /// Fades the widget to full opacity on real time, so a stopped game clock does not hold it.
    static engine::TweenId FadeIn(engine::Graphic* picture, float time);
};

}  // namespace game
