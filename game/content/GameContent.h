// The game's content, read once at start-up and handed to the level scene: the fifteen levels,
// the trucks and the cargo. A broken content file stops the start with engine::ContentError.
#pragma once
#include <string>

namespace game {

class GameContent {
public:
    /// Reads the level, truck and cargo files and makes them the level scene's content.
    static void Install(const std::string& levelFolder = "");
};

}  // namespace game
