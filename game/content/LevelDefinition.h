// One level as its content file describes it: the road, the hills around it, checkpoints, the
// time budget and the look. Distances in metres, times in seconds.
#pragma once
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace game {

enum class LevelTheme { Summer, Winter, Desert };

struct LevelDefinition {
    struct Hill {
        float x = 0, z = 0;  ///< m, centre
        float radius = 40;   ///< m
        float height = 10;   ///< m, may be negative for a hollow
    };
    struct Range {
        float from = 0, to = 0;  ///< share of the road's length, 0 to 1
    };

    int number = 0;  ///< from 1
    std::string file;
    std::string name;
    float time = 120;                 ///< s, the level's time budget
    LevelTheme theme = LevelTheme::Summer;
    float roadWidth = 9;              ///< m
    std::vector<engine::Vec3> roadPoints;  ///< control points of the centre line, in driving order
    std::vector<Range> walls;         ///< stretches with walls on both edges
    std::vector<float> checkpoints;   ///< shares of the road's length
    std::vector<Hill> hills;
    int trees = 40;
    int dinos = 0;                    ///< roaming dinosaurs beside the road
    std::vector<float> stones;        ///< shares of the road's length where a stone hangs over it
    std::vector<float> gates;         ///< shares of the road's length with a gate
    int turbines = 0;                 ///< wind turbines on the hills
    unsigned seed = 1;                ///< places the scenery
};

}  // namespace game
