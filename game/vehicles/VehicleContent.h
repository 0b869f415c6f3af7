// The truck and cargo catalogs of the running game, read once from the asset folder. The app reads
// them at start-up, so a broken file stops the game before any scene is built.
#pragma once
#include <string>

#include "game/vehicles/CargoCatalog.h"
#include "game/vehicles/TruckCatalog.h"

namespace game {

class VehicleContent {
public:
    static std::string DefaultFolder();
    /// Reads trucks.json and cargo.json from the folder and checks that every load fits every truck;
    /// throws engine::ContentError naming the file, the field and the fault, and keeps what it had.
    static void Load(const std::string& folder = DefaultFolder());
    static bool Loaded();
    /// The catalogs; read from the default folder on first use.
    static const TruckCatalog& Trucks();
    static const CargoCatalog& Cargo();
};

}  // namespace game
