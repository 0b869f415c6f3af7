/*
 * TweenIn and TweenOut each start a 0.75 s scale tween and book the other after 0.35 s, by the
 * name the constructor exposes, so the loop keeps itself going once Start has begun it.
 */
#include "game/ui/PingPongEffect.h"

#include "engine/tween/TweenSystem.h"

namespace game {

PingPongEffect::PingPongEffect() {
    Expose("TweenIn", &PingPongEffect::TweenIn);
    Expose("TweenOut", &PingPongEffect::TweenOut);
}

void PingPongEffect::Start() { TweenIn(); }

// No ease given: the library's default, ease-out exponential.
void PingPongEffect::TweenIn() {
    engine::TweenSystem::ScaleTo(gameObject, {{"x", 0.9f}, {"y", 0.9f}, {"time", 0.75f}});
    Invoke("TweenOut", 0.35f);
}

void PingPongEffect::TweenOut() {
    engine::TweenSystem::ScaleTo(gameObject, {{"x", 1}, {"y", 1}, {"time", 0.75f}});
    Invoke("TweenIn", 0.35f);
}

}  // namespace game
