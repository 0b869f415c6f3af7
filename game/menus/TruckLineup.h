// What the vehicle page shows for each truck: its name, its price and a display model (meshes
// only: no body, no controls, no sound). The page takes the lineup from here, so the page does not
// depend on how the catalog is kept, and a test can give it a lineup of its own.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Scene.h"

namespace game {

struct TruckModel;

struct ShowroomTruck {
    std::string name;
    int price = 0;           ///< coins
    engine::Template model;  ///< builds the display model, its root at road level under the truck's middle
};

class TruckLineup {
public:
    using Source = std::function<std::vector<ShowroomTruck>()>;

    /// The trucks of the current source (the truck catalog unless replaced), cut to the ten the
    /// stored flags have room for.
    static std::vector<ShowroomTruck> Trucks();
    /// Replaces the source; an empty one restores the truck catalog.
    static void SetSource(Source source);

    /// The trucks of the loaded catalog, in its order (the order the level spawns them in).
    static std::vector<ShowroomTruck> FromCatalog();
    /// A display model of a catalog truck: its body, cab, rails, lights and wheels where the
    /// driven truck has them, in its paint.
    static engine::Template DisplayModel(const TruckModel& truck);
};

}  // namespace game
