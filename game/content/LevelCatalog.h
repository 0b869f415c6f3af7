// The fifteen levels' content files (assets/levels/levelNN.json), read and checked at load.
#pragma once
#include <string>
#include <vector>

#include "game/content/LevelDefinition.h"

namespace game {

class LevelCatalog {
public:
    static constexpr int levelCount = 15;
    /// The game's level folder in the source tree.
    static std::string DefaultFolder();
    /// Reads level01.json to level15.json; a broken file throws engine::ContentError naming the
    /// file, the field and the fault.
    static std::vector<LevelDefinition> Load(const std::string& folder = DefaultFolder());
    static LevelDefinition Parse(const std::string& text, const std::string& file, int number);
};

}  // namespace game
