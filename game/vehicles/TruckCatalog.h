// The ten trucks of assets/trucks.json: what each looks like, weighs and can do, and its price.
// Truck 0 is the free starter; prices rise from truck 1 on. A broken file is refused at load with
// the file, the field and the fault (engine::ContentError).
#pragma once
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {
class ContentReader;
}

namespace game {

enum class TruckBody { Pickup, Flatbed, Stake, Hauler };

struct TruckModel {
    std::string name;
    TruckBody body = TruckBody::Pickup;
    engine::Vec4 paint{0.8f, 0.2f, 0.1f, 1};  ///< RGBA, cab and body panels
    engine::Vec4 trim{0.15f, 0.15f, 0.17f, 1};  ///< RGBA, bumpers, frame and rails
    float mass = 2000;        ///< kg, empty
    float power = 120;        ///< kW at its best
    float grip = 1.0f;        ///< tyre friction against the road
    float dragArea = 2.5f;    ///< m^2, drag coefficient times frontal area
    int price = 0;            ///< coins
    struct Suspension {
        float stiffness = 40;  ///< N/m per kg of truck
        float damping = 4;     ///< N s/m per kg
        float antiRoll = 25;   ///< N/m per kg
        float travel = 0.22f;  ///< m either way
    } suspension;
    struct Wheels {
        float radius = 0.45f;  ///< m
        int axles = 2;         ///< 2, or 3 with a second rear axle
    } wheels;
    struct Bed {
        float length = 2.4f;   ///< m, inside
        float width = 1.8f;    ///< m, inside
        float rail = 0.3f;     ///< m, height of the sides above the floor
        float grip = 0.7f;     ///< friction of the floor (crates slide on it)
    } bed;
};

class TruckCatalog {
public:
    /// Reads and checks the file; throws engine::ContentError naming file, field and fault.
    static TruckCatalog Load(const std::string& path);
    static TruckCatalog Parse(const std::string& text, const std::string& file);

    const std::vector<TruckModel>& Trucks() const { return trucks_; }
    size_t Count() const { return trucks_.size(); }
    const TruckModel& operator[](size_t index) const { return trucks_.at(index); }

private:
    static TruckCatalog Read(const engine::ContentReader& doc);
    std::vector<TruckModel> trucks_;
};

}  // namespace game
