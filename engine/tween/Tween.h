// What a running tween is: the property it drives, on which object, between which values, on
// which clock. TweenSystem owns them; callers hold a TweenId.
#pragma once
#include <functional>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/tween/Easing.h"

namespace engine {

class GameObject;
class Graphic;

/// The property a tween drives. Two tweens of the same kind on the same object would fight over
/// it, so a new one takes over from the running one.
enum class TweenKind { Scale, Move, Fade };

/// Names a started tween; zero names none.
struct TweenId {
    unsigned long long value = 0;
    explicit operator bool() const { return value != 0; }
    bool operator==(const TweenId&) const = default;
};

struct Tween {
    TweenId id;
    TweenKind kind = TweenKind::Scale;
    Ref<GameObject> object;
    Ref<Graphic> graphic;        ///< fades only
    bool axes[3] = {false, false, false};  ///< the axes the table names; a fade uses the first
    Vec3 start{0};
    Vec3 end{0};
    bool startKnown = false;     ///< a from-tween sets `start` at once; a to-tween reads it later
    bool local = false;          ///< moves: local rather than world coordinates
    bool begun = false;          ///< the delay is over
    float duration = 0;          ///< s
    float delayLeft = 0;         ///< s
    double elapsed = 0;          ///< s since the delay ended
    EaseType ease = EaseType::easeOutExpo;
    bool ignoreTimeScale = false;
    long long createdFrame = 0;  ///< the frame it was started in does not advance it
    std::function<void()> onComplete;
    bool removed = false;
};

}  // namespace engine
