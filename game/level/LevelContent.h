// What the level scene spawns from: level worlds, trucks, cargo and scenery themes as templates,
// and each level's time budget. The game's content loaders hand it over through a provider, so the
// level scene does not need to know where the content comes from.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Scene.h"

namespace game {

struct LevelContent {
    std::vector<engine::Template> levels;  ///< entry n-1 is level n
    std::vector<engine::Template> trucks;  ///< in the order of the vehicle selection page
    std::vector<engine::Template> cargo;   ///< entry n-1 rides in level n
    std::vector<engine::Template> themes;
    std::vector<float> levelTime;          ///< s, entry n-1 is level n's time budget
    std::vector<std::string> levelNames;   ///< entry n-1 is level n's name, for the loading page
};

using LevelContentProvider = std::function<LevelContent()>;

/// Replaces the content source of the level scene; an empty provider goes back to the built-in one.
void SetLevelContentProvider(LevelContentProvider provider);
/// The content for the next level scene: the provider's, or the built-in practice content when
/// none is set.
LevelContent CurrentLevelContent();

}  // namespace game
