/*
 * Starts the default clip, then in each LateUpdate advances the clips before posing the transform
 * from them.
 */
#include "engine/anim/Animation.h"

#include "engine/core/Screen.h"
#include "engine/core/Time.h"

namespace engine {

void Animation::Start() {
    if (!defaultClip.empty()) player_.Play(defaultClip);
}

void Animation::LateUpdate() {
    player_.Advance(Time::deltaTime);
    if (!visualOnly || Screen::seen) player_.Apply(*transform);
}

}  // namespace engine
