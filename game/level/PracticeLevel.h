// The level scene's content when no content provider is installed (the game installs the levels,
// trucks and cargo of assets/ with SetLevelContentProvider; some tests do not): one straight
// practice road, used for every level number, with two checkpoints, a finish and fail-zone ground
// beside it; a plain drivable practice truck; one crate as the cargo.
#pragma once
#include "game/level/LevelContent.h"

namespace game {

class PracticeLevel {
public:
    static constexpr int levelSlots = 15;
    static constexpr float roadLength = 400;  ///< m
    static constexpr float roadWidth = 10;    ///< m
    static constexpr float timeBudget = 90;   ///< s, every practice level

    static LevelContent Content();
    static engine::Template Level();
    static engine::Template Truck();
    static engine::Template Crate();
};

}  // namespace game
