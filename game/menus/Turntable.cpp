#include "game/menus/Turntable.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace game {

void Turntable::Update() {
    // Held with the game clock, like the other per-frame spinners.
    if (engine::Time::timeScale > 0) transform->Rotate({0, degreesPerFrame, 0});
}

}  // namespace game
