// Tweens of an object's scale and position and of a widget's alpha, started from option tables
// and advanced by the frame loop after LateUpdate.
//
// Option keys: "x", "y", "z" (target values per axis, or starting values for the from-tweens;
// only the named axes change), "alpha" (fades), "time" (s, default 1), "delay" (s, default 0),
// "islocal" (moves: local coordinates; default world), "easetype" (EaseType or its name; default
// ease-out exponential), "IgnoreTimeScale" (run on real time, so paused pages still move),
// "oncomplete" (called once after the last value is applied).
//
// Rules the game relies on:
// - A new tween of the same kind on the same object (for fades: the same widget) takes over from
//   the running one at once, even while the new one is still waiting out its delay.
// - A to-tween reads its starting values when its delay ends; a from-tween puts the object on
//   its starting values at once and holds it there through the delay.
// - Tweens of an object that is hidden hold where they are and go on when it is shown again.
// - A tween whose object or widget was destroyed is dropped without touching anything.
// - The frame a tween starts in does not advance it.
#pragma once
#include <cstddef>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenOptions.h"

namespace engine {

class GameObject;
class Graphic;

class TweenSystem : public EngineSystem {
public:
    static constexpr EaseType defaultEase = EaseType::easeOutExpo;
    static constexpr float defaultTime = 1;  ///< s

    /// Adds the tween system to the frame loop (once). Starting a tween installs it too.
    static void Install();
    static TweenSystem& Instance();

    static TweenId ScaleTo(GameObject* target, const TweenOptions& options);
    static TweenId ScaleFrom(GameObject* target, const TweenOptions& options);
    static TweenId MoveTo(GameObject* target, const TweenOptions& options);
    static TweenId MoveFrom(GameObject* target, const TweenOptions& options);
    /// Fades the widget's colour alpha to or from "alpha".
    static TweenId FadeTo(Graphic* target, const TweenOptions& options);
    static TweenId FadeFrom(Graphic* target, const TweenOptions& options);

    /// Removes running tweens; the object keeps the values it has reached.
    static void Stop(GameObject* target);
    static void Stop(GameObject* target, TweenKind kind);
    static bool Stop(TweenId id);
    /// Removes the oldest running tween of the object; false when it has none.
    static bool StopFirst(GameObject* target);

    static bool IsRunning(TweenId id);
    static int Count(const GameObject* target);
    static size_t RunningCount();
    /// Drops every tween without applying anything (tests, shutdown).
    static void Clear();

    void AfterLateUpdate() override;
    void OnObjectDestroyed(GameObject& object) override;

private:
    TweenId Start(TweenKind kind, GameObject* object, Graphic* graphic, bool from, const TweenOptions& options);
    /// Advances one tween by dt seconds; true when it has finished.
    bool Advance(Tween& tween, float dt);
    Tween* Find(TweenId id);
    void Remove(Tween& tween);
    /// Drops removed entries, unless the frame's advance is walking the list.
    void Sweep();

    std::vector<Tween> tweens_;  // in starting order, so the first of an object is the oldest
    unsigned long long nextId_ = 1;
    size_t removedCount_ = 0;
    bool advancing_ = false;
};

}  // namespace engine
