// Cargo loads as templates: a root named and tagged "Goods" placed at a truck's "GoodsSpawnPoint",
// with each piece a loose body of its own (tagged "Goods") standing on the bed: it rides along on a
// calm drive and slides or falls off when the truck is driven badly.
#pragma once
#include <vector>

#include "engine/core/Scene.h"
#include "game/vehicles/CargoCatalog.h"

namespace game {

class CargoTemplate {
public:
    static engine::Template For(const CargoLoad& load);
    /// One template per load of the loaded catalog, in its order.
    static std::vector<engine::Template> All();
};

}  // namespace game
