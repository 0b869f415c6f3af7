/*
 * Changes scale, position and alpha over time, with one list entry per tween. The starters feed
 * Start, which retires entries on the same target, reads the options and appends; AfterLateUpdate
 * then steps the live entries through Advance. Stopping or finishing a tween only marks its entry
 * and counts it in removedCount_, and Sweep erases marked entries once the list is not being
 * walked. Completion callbacks run inside that walk, so they may start, stop or clear tweens.
 */
#include "engine/tween/TweenSystem.h"

#include <algorithm>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/Widgets.h"

namespace engine {

namespace {

// Completion tolerance: a run of float frame steps summing to the duration may fall a hair short.
constexpr double kTimeEpsilon = 1e-5;

// A fade keeps its alpha in x, so axis 0 stands for alpha in the shared start, end and axes
// fields.
Vec3 Read(const Tween& t) {
    switch (t.kind) {
        case TweenKind::Scale: return t.object->transform->LocalScale();
        case TweenKind::Move:
            return t.local ? t.object->transform->LocalPosition() : t.object->transform->Position();
        case TweenKind::Fade: return Vec3(t.graphic->color.a, 0, 0);
    }
    return Vec3(0);
}

/// Writes the named axes only; the others keep whatever else sets them.
void Write(const Tween& t, const Vec3& values) {
    // Starting from the current value protects unnamed axes: at (5, 2, 0), a move naming only x
    // with value 8 writes (8, 2, 0).
    Vec3 v = Read(t);
    for (int i = 0; i < 3; ++i)
        if (t.axes[i]) v[i] = values[i];
    switch (t.kind) {
        case TweenKind::Scale: t.object->transform->SetLocalScale(v); break;
        case TweenKind::Move:
            if (t.local)
                t.object->transform->SetLocalPosition(v);
            else
                t.object->transform->SetPosition(v);
            break;
        case TweenKind::Fade: t.graphic->color.a = v.x; break;
    }
}

// Start gets no graphic for moves and scales, so only a fade is dropped for lack of one.
bool Alive(const Tween& t) {
    if (t.removed || !t.object) return false;
    return t.kind != TweenKind::Fade || t.graphic;
}

// Comparing the graphic as well lets fades of two widgets on one object run side by side.
bool SameTarget(const Tween& a, TweenKind kind, const GameObject* object, const Graphic* graphic) {
    if (a.removed || a.kind != kind || a.object.Get() != object) return false;
    return kind != TweenKind::Fade || a.graphic.Get() == graphic;
}

}  // namespace

TweenSystem& TweenSystem::Instance() {
    static TweenSystem system;
    return system;
}

void TweenSystem::Install() { Engine::AddSystem(&Instance()); }

TweenId TweenSystem::Start(TweenKind kind, GameObject* object, Graphic* graphic, bool from, const TweenOptions& options) {
    if (!object || object->IsDestroyPending()) return {};
    Install();
    // Many take-overs between two frames (a button pressed repeatedly) would otherwise pile up
    // removed entries that every start has to walk past.
    if (removedCount_ > 32 && removedCount_ * 2 > tweens_.size()) Sweep();

    // The new tween takes over before it does anything, so a from-tween's jump is not undone by
    // the one it replaces.
    for (Tween& t : tweens_)
        if (SameTarget(t, kind, object, graphic)) Remove(t);

    Tween tween;
    // Ids count up and Clear does not reset them, so a kept id cannot match a later tween.
    tween.id = TweenId{nextId_++};
    tween.kind = kind;
    tween.object = object;
    tween.graphic = graphic;
    if (kind == TweenKind::Fade) {
        std::optional<float> alpha = options.Number("alpha");
        // Without "alpha" the axis stays off: the fade changes nothing but still runs its time and
        // calls its callback.
        tween.axes[0] = alpha.has_value();
        tween.end.x = alpha.value_or(0);
    } else {
        const char* keys[3] = {"x", "y", "z"};
        for (int i = 0; i < 3; ++i) {
            std::optional<float> v = options.Number(keys[i]);
            tween.axes[i] = v.has_value();
            tween.end[i] = v.value_or(0);
        }
    }
    tween.local = options.Flag("islocal").value_or(false);
    tween.duration = std::max(0.0f, options.Number("time").value_or(defaultTime));
    tween.delayLeft = std::max(0.0f, options.Number("delay").value_or(0));
    tween.ease = options.Ease("easetype").value_or(defaultEase);
    tween.ignoreTimeScale = options.Flag("IgnoreTimeScale").value_or(false);
    tween.onComplete = options.Callback("oncomplete");
    tween.createdFrame = Time::frameCount;

    if (from) {
        // The named values are where it starts; where it stands now is where it goes back to.
        Vec3 here = Read(tween);
        // An object at x 5 given x 0 jumps to 0 now and eases back to 5. Setting startKnown stops
        // Advance from reading the start again after the delay.
        tween.start = here;
        for (int i = 0; i < 3; ++i)
            if (tween.axes[i]) tween.start[i] = tween.end[i];
        tween.end = here;
        tween.startKnown = true;
        Write(tween, tween.start);
    }
    tweens_.push_back(std::move(tween));
    return tweens_.back().id;
}

TweenId TweenSystem::ScaleTo(GameObject* target, const TweenOptions& options) {
    return Instance().Start(TweenKind::Scale, target, nullptr, false, options);
}
TweenId TweenSystem::ScaleFrom(GameObject* target, const TweenOptions& options) {
    return Instance().Start(TweenKind::Scale, target, nullptr, true, options);
}
TweenId TweenSystem::MoveTo(GameObject* target, const TweenOptions& options) {
    return Instance().Start(TweenKind::Move, target, nullptr, false, options);
}
TweenId TweenSystem::MoveFrom(GameObject* target, const TweenOptions& options) {
    return Instance().Start(TweenKind::Move, target, nullptr, true, options);
}
// The null test has to come before target->gameObject is read, so it cannot be left to Start.
TweenId TweenSystem::FadeTo(Graphic* target, const TweenOptions& options) {
    if (!target) return {};
    return Instance().Start(TweenKind::Fade, target->gameObject, target, false, options);
}
TweenId TweenSystem::FadeFrom(Graphic* target, const TweenOptions& options) {
    if (!target) return {};
    return Instance().Start(TweenKind::Fade, target->gameObject, target, true, options);
}

bool TweenSystem::Advance(Tween& t, float dt) {
    if (!t.begun) {
        t.delayLeft -= dt;
        // With 0.01 s of delay left and a 0.03 s step, delayLeft becomes -0.02 and 0.02 s goes
        // into the motion.
        if (t.delayLeft > kTimeEpsilon) return false;
        // What is left of this frame's step after the delay counts towards the motion.
        dt = -std::min(0.0f, t.delayLeft);
        t.delayLeft = 0;
        t.begun = true;
    }
    if (!t.startKnown) {
        t.start = Read(t);
        t.startKnown = true;
    }
    t.elapsed += dt;
    // A zero duration ends here before the division below. With no delay it ends even on a zero
    // step, so in the frame it was started.
    if (t.duration <= 0 || t.elapsed + kTimeEpsilon >= t.duration) {
        // Writing the end value itself, not an eased one, makes the tween land on it exactly.
        Write(t, t.end);
        return true;
    }
    float u = static_cast<float>(t.elapsed / t.duration);
    Vec3 v;
    for (int i = 0; i < 3; ++i) v[i] = Ease(t.ease, t.start[i], t.end[i], u);
    Write(t, v);
    return false;
}

void TweenSystem::AfterLateUpdate() {
    // Tweens started by a completion callback join the list and wait for the next frame; the
    // list is not swept while this loop walks it by index.
    advancing_ = true;
    const size_t count = tweens_.size();
    for (size_t i = 0; i < count && i < tweens_.size(); ++i) {  // a callback may Clear()
        Tween& t = tweens_[i];
        if (!Alive(t)) {
            Remove(t);
            continue;
        }
        // Neither the delay nor the elapsed time moves while hidden, so there is no jump to catch
        // up afterwards.
        if (!t.object->activeInHierarchy()) continue;
        float dt = t.createdFrame == Time::frameCount ? 0.0f
                   : t.ignoreTimeScale                 ? Time::unscaledDeltaTime
                                                       : Time::deltaTime;
        if (!Advance(t, dt)) continue;
        // Marked before the callback runs, so the callback sees this tween as finished and can
        // start another on the same target.
        Remove(t);
        if (t.onComplete) {
            auto done = std::move(t.onComplete);  // the list may grow inside the call
            done();
        }
    }
    advancing_ = false;
    Sweep();
}

// The early return keeps an entry from being counted twice; Start weighs this count against the
// list size to decide on a sweep.
void TweenSystem::Remove(Tween& t) {
    if (t.removed) return;
    t.removed = true;
    ++removedCount_;
}

void TweenSystem::Sweep() {
    // Erasing during the walk would shift entries under its index. AfterLateUpdate clears
    // advancing_ first and then calls this, which collects whatever was marked meanwhile.
    if (removedCount_ == 0 || advancing_) return;
    std::erase_if(tweens_, [](const Tween& t) { return t.removed; });
    removedCount_ = 0;
}

// Only marks, so it can run while the list is being walked; the completion callback is not called.
void TweenSystem::OnObjectDestroyed(GameObject& object) {
    for (Tween& t : tweens_)
        if (t.object.Get() == &object) Remove(t);
}

// The pointer goes into the vector, so use it before anything is added or erased.
Tween* TweenSystem::Find(TweenId id) {
    for (Tween& t : tweens_)
        if (t.id == id && !t.removed) return &t;
    return nullptr;
}

void TweenSystem::Stop(GameObject* target) {
    if (!target) return;
    for (Tween& t : Instance().tweens_)
        if (t.object.Get() == target) Instance().Remove(t);
}

void TweenSystem::Stop(GameObject* target, TweenKind kind) {
    if (!target) return;
    for (Tween& t : Instance().tweens_)
        if (t.kind == kind && t.object.Get() == target) Instance().Remove(t);
}

bool TweenSystem::Stop(TweenId id) {
    Tween* t = Instance().Find(id);
    if (!t) return false;
    Instance().Remove(*t);
    return true;
}

bool TweenSystem::StopFirst(GameObject* target) {
    if (!target) return false;
    // The list is in starting order and Sweep keeps that order, so the first live match is the
    // oldest.
    for (Tween& t : Instance().tweens_)
        if (Alive(t) && t.object.Get() == target) {
            Instance().Remove(t);
            return true;
        }
    return false;
}

bool TweenSystem::IsRunning(TweenId id) {
    Tween* t = Instance().Find(id);
    // Find skips marked entries; Alive also turns down one whose object or widget is gone but
    // which is not marked yet.
    return t && Alive(*t);
}

int TweenSystem::Count(const GameObject* target) {
    if (!target) return 0;
    int n = 0;
    // Tweens still waiting out their delay count too.
    for (const Tween& t : Instance().tweens_) n += Alive(t) && t.object.Get() == target;
    return n;
}

size_t TweenSystem::RunningCount() {
    size_t n = 0;
    for (const Tween& t : Instance().tweens_) n += Alive(t);
    return n;
}

// Called from a completion callback, it empties the list under AfterLateUpdate, whose size test
// then ends the walk.
void TweenSystem::Clear() {
    Instance().tweens_.clear();
    Instance().removedCount_ = 0;
}

}  // namespace engine
