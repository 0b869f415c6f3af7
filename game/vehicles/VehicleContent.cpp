/*
 * Keeps both catalogs in one function-local optional that stays empty until a load succeeds. The
 * getters fill it from the default folder on first use, and an explicit load replaces the pair
 * together.
 */
#include "game/vehicles/VehicleContent.h"

#include <optional>

namespace game {

namespace {
struct Catalogs {
    TruckCatalog trucks;
    CargoCatalog cargo;
};
std::optional<Catalogs>& Current() {
    static std::optional<Catalogs> current;
    return current;
}
}  // namespace

std::string VehicleContent::DefaultFolder() { return DINOHAUL_ASSET_DIR; }

void VehicleContent::Load(const std::string& folder) {
    Catalogs read{TruckCatalog::Load(folder + "/trucks.json"), CargoCatalog::Load(folder + "/cargo.json")};
    for (size_t i = 0; i < read.trucks.Count(); ++i) {
        const TruckModel& truck = read.trucks[i];
        read.cargo.CheckFits(truck.bed.width, truck.bed.length, "the cargo bay of truck " + std::to_string(i) + " \"" + truck.name + "\"");
    }
    // Reached only once both files are read and the bays checked, so a throw above leaves the
    // earlier pair standing.
    Current() = std::move(read);
}

bool VehicleContent::Loaded() { return Current().has_value(); }

const TruckCatalog& VehicleContent::Trucks() {
    if (!Current()) Load();
    return Current()->trucks;
}

const CargoCatalog& VehicleContent::Cargo() {
    if (!Current()) Load();
    return Current()->cargo;
}

}  // namespace game
