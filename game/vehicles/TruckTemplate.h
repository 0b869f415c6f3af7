// The game's trucks as templates, built from their catalog entries: a root named and tagged
// "PlayerCar" carrying the rigid body, the truck controller, the player's controls and an autopilot
// (switched off, without a path); the body parts
// (bed, cab, frame, rails) as colliders and meshes; four or six wheels; "Lights"; the driver's seat
// "DriverCam"; and the cargo bay point tagged "GoodsSpawnPoint".
#pragma once
#include <vector>

#include "engine/core/Scene.h"
#include "game/vehicles/TruckCatalog.h"
#include "vehicle/TruckSettings.h"

namespace game {

/// Where a truck's parts sit, in m, in the truck's frame: origin at road level under the middle of
/// the truck, +z forward, +x right.
struct TruckLayout {
    float length = 0, width = 0;
    float floorHeight = 0;   ///< top of the bed floor
    float bedCentre = 0;     ///< z of the middle of the bed
    float cabFront = 0, cabBack = 0, cabTop = 0;
    float frontAxle = 0;
    std::vector<float> rearAxles;
    float track = 0;         ///< m between the wheel centres across an axle
    engine::Vec3 centreOfMass{0};
};

class TruckTemplate {
public:
    /// The layer of the cab's glass. From the driver's seat only part of it is in view, so the
    /// driver's-view camera leaves this layer out; from outside it keeps the empty cab out of sight.
    static constexpr int glassLayer = 9;

    static TruckLayout Layout(const TruckModel& model);
    /// The controller's tuning: engine torque from the power, gearing for the speed that power can hold
    /// against drag and rolling, brakes from the weight, springs and tyres from the entry.
    static vehicle::TruckSettings Settings(const TruckModel& model);
    /// The speed (m/s) at which the power just balances drag and rolling resistance on the flat.
    static float BalanceSpeed(const TruckModel& model);
    static engine::Template For(const TruckModel& model);
    /// One template per truck of the loaded catalog, in its order.
    static std::vector<engine::Template> All();
};

}  // namespace game
