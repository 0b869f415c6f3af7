/*
 * Loads the levels and vehicles, gathers them with the trucks and cargo into one LevelContent and
 * registers a provider that returns a copy of it. The fail-zone hook is set here, before a level
 * template can run, and so LevelBuilder need not know LevelFailScript.
 */
#include "game/content/GameContent.h"

#include "engine/core/GameObject.h"
#include "game/content/LevelBuilder.h"
#include "game/content/LevelCatalog.h"
#include "game/level/LevelContent.h"
#include "game/level/LevelFailScript.h"
#include "game/vehicles/CargoTemplate.h"
#include "game/vehicles/TruckTemplate.h"
#include "game/vehicles/VehicleContent.h"

namespace game {

void GameContent::Install(const std::string& levelFolder) {
    auto levels = LevelCatalog::Load(levelFolder.empty() ? LevelCatalog::DefaultFolder() : levelFolder);
    VehicleContent::Load();
    LevelBuilder::makeFailZone = [](engine::GameObject& ground) { ground.AddComponent<LevelFailScript>(); };

    LevelContent content;
    for (const LevelDefinition& level : levels) {
        content.levels.push_back(LevelBuilder::MakeTemplate(level));
        content.levelTime.push_back(level.time);
        content.levelNames.push_back(level.name);
    }
    content.trucks = TruckTemplate::All();
    // Each level has its load; the loads take turns when there are fewer of them than levels.
    std::vector<engine::Template> loads = CargoTemplate::All();
    // With 15 levels and 4 loads, level index 5 takes load 1. The emptiness test also prevents a
    // remainder by zero.
    for (size_t i = 0; i < levels.size() && !loads.empty(); ++i) content.cargo.push_back(loads[i % loads.size()]);
    SetLevelContentProvider([content] { return content; });
}

}  // namespace game
