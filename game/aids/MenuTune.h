// The menus' background tune: a looping source in the music group, so the music volume sets it.
#pragma once

namespace engine {
class GameObject;
}

namespace game {

/// Puts the tune on `listener` (the page's camera); nothing when the sounds have no "music".
void AddMenuTune(engine::GameObject& listener);

}  // namespace game
