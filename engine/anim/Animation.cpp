#include "engine/anim/Animation.h"

#include "engine/core/Time.h"

namespace engine {

void Animation::Start() {
    if (!defaultClip.empty()) player_.Play(defaultClip);
}

void Animation::LateUpdate() { player_.Update(Time::deltaTime, *transform); }

}  // namespace engine
