// The game's scene build list: the start scene (index 0), "MenuScene" (1), "LoadingScene",
// "LevelsSelection" and "Playarea".
#pragma once

namespace game {

/// Registers every scene of the game with the scene manager, in build order.
void RegisterGameScenes();

}  // namespace game
