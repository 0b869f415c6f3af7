// The truck and cargo files: the game's own load and hold what the game promises; broken ones are
// refused at load with the file, the field and the fault.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/ContentReader.h"
#include "game/vehicles/CargoCatalog.h"
#include "game/vehicles/TruckCatalog.h"
#include "game/vehicles/TruckTemplate.h"
#include "game/vehicles/VehicleContent.h"

namespace {

using game::CargoCatalog;
using game::TruckCatalog;

// Checks the truck and cargo catalogs from both sides: the game's own files must load and keep
// their promises, and faulty text must be refused with an exact message. Between the two, a
// model's power and mass are followed into its engine and gearing. For the refusals, most truck
// cases spoil one field of goodTruck with Second(), and Trucks() places the result behind an
// intact copy. Each case then runs its reader and compares the start of the ContentError it
// throws.
TEST(VehicleContentTest, TheGamesTenTrucksStartFreeAndRiseInPrice) {
    // Load() throws ContentError on a file it refuses, so a fault in the game's own data fails the
    // test here, before any catalog is examined.
    game::VehicleContent::Load();
    const TruckCatalog& trucks = game::VehicleContent::Trucks();
    ASSERT_EQ(trucks.Count(), 10u);
    EXPECT_EQ(trucks[0].price, 0);
    // Starts at 1 because each truck is compared with the one before it. Prices must rise
    // strictly, while equal masses are allowed.
    for (size_t i = 1; i < trucks.Count(); ++i) {
        EXPECT_GT(trucks[i].price, trucks[i - 1].price) << trucks[i].name;
        EXPECT_GE(trucks[i].mass, trucks[i - 1].mass) << "heavier as they cost more";
    }
    // Every load fits every bay (Load checks it); there are dinosaurs and goods among them.
    const CargoCatalog& cargo = game::VehicleContent::Cargo();
    bool dinos = false, goods = false;
    // The conditional picks which flag to set, so an item of any kind other than Dino counts as
    // goods.
    for (const auto& load : cargo.Loads())
        for (const auto& item : load.items) (item.kind == game::CargoKind::Dino ? dinos : goods) = true;
    EXPECT_TRUE(dinos);
    EXPECT_TRUE(goods);
}

TEST(VehicleContentTest, EngineAndGearingFollowFromPowerAndWeight) {
    game::TruckModel model;
    model.power = 150;
    const vehicle::TruckSettings s = game::TruckTemplate::Settings(model);
    EXPECT_NEAR(s.engine.PeakPower(), 150, 1);
    // Top gear at the governor is a little above what the power can hold on the flat.
    const float wheelTurn = s.engine.maxRpm * engine::Math::Pi / 30 / (s.gearbox.ratios.back() * s.gearbox.finalDrive);
    // Multiplying by the wheel radius gives road speed, expected 5% above the balance speed: 30
    // m/s would call for 31.5.
    EXPECT_NEAR(wheelTurn * model.wheels.radius, game::TruckTemplate::BalanceSpeed(model) * 1.05f, 0.1f);
    game::TruckModel heavier = model;
    // Only the mass changes, so the lower balance speed can come from nothing else.
    heavier.mass *= 3;
    EXPECT_LT(game::TruckTemplate::BalanceSpeed(heavier), game::TruckTemplate::BalanceSpeed(model));
}

// Valid as the first truck of a file. As the second it still has price 0, which does not rise, so
// cases that spoil another field rely on that field being reported before the price order.
const char* goodTruck = R"({"name": "Scout", "body": "pickup", "colours": {"paint": [1, 0, 0]}, "mass": 1800,
  "power": 100, "grip": 1, "price": 0, "suspension": {"stiffness": 40, "damping": 4, "antiRoll": 15, "travel": 0.2},
  "wheels": {"radius": 0.4, "axles": 2}, "bed": {"length": 2.4, "width": 1.8, "rail": 0.1, "grip": 0.5}})";

// The intact truck takes index 0 and the spoiled one index 1, which is why the messages name
// trucks[1].
std::string Trucks(const std::string& second) { return std::string(R"({"trucks": [)") + goodTruck + "," + second + "]}"; }

/// The good truck with one field's text replaced.
std::string Second(const std::string& from, const std::string& to) {
    std::string t = goodTruck;
    // Only the first match is replaced, so "grip" would hit the truck's own and not the bed's.
    // `from` must occur in the text: otherwise find returns npos and replace throws
    // std::out_of_range, which the refusal test does not catch as a ContentError.
    t.replace(t.find(from), from.size(), to);
    return t;
}

// `read` is a function so that the throwing call happens inside the test and not while the cases
// are being listed. `what` becomes the test's name and must be unique among them.
struct BrokenCase {
    const char* what;
    std::function<void()> read;
    std::string message;
};

class BrokenFileTest : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenFileTest, IsRefusedNamingFileFieldAndFault) {
    try {
        GetParam().read();
        // Reached only when nothing was thrown; a reader that accepts broken data must not pass
        // silently.
        FAIL() << "accepted";
    } catch (const engine::ContentError& e) {
        // Only as many characters as the expected message holds are compared, so a case may leave
        // out the tail, as NotJson does with whatever follows "is not valid JSON".
        EXPECT_EQ(std::string(e.what()).substr(0, GetParam().message.size()), GetParam().message);
    }
}

// Expected messages run from file to field path to fault, with indices from 0. PriceNotRising
// replaces the price with itself, since a second truck at 0 is already the fault. StarterNotFree
// builds its list without Trucks(), so that the spoiled truck stands at index 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenFileTest,
    ::testing::Values(
        BrokenCase{"HeavyText", [] { TruckCatalog::Parse(Trucks(Second("\"mass\": 1800", "\"mass\": \"heavy\"")), "trucks.json"); },
                   "trucks.json: trucks[1].mass: expected a number from 500 to 60000, found \"heavy\""},
        BrokenCase{"UnknownBody", [] { TruckCatalog::Parse(Trucks(Second("pickup", "bus")), "trucks.json"); },
                   "trucks.json: trucks[1].body: expected \"pickup\", \"flatbed\", \"stake\" or \"hauler\", found \"bus\""},
        BrokenCase{"MissingBed", [] { TruckCatalog::Parse(R"({"trucks": [{"name": "A", "body": "pickup", "colours": {}, "mass": 900, "power": 50, "grip": 1, "price": 0, "suspension": {"stiffness": 40, "damping": 4, "antiRoll": 1, "travel": 0.2}, "wheels": {"radius": 0.4, "axles": 2}}]})", "trucks.json"); },
                   "trucks.json: trucks[0].bed: is missing"},
        BrokenCase{"PriceNotRising", [] { TruckCatalog::Parse(Trucks(Second("\"price\": 0", "\"price\": 0")), "trucks.json"); },
                   "trucks.json: trucks[1].price: expected more than truck 0's 0, found 0"},
        BrokenCase{"StarterNotFree", [] { TruckCatalog::Parse(std::string(R"({"trucks": [)") + Second("\"price\": 0", "\"price\": 100") + "]}", "trucks.json"); },
                   "trucks.json: trucks[0].price: expected 0 for the starter truck, found 100"},
        BrokenCase{"FourAxles", [] { TruckCatalog::Parse(Trucks(Second("\"axles\": 2", "\"axles\": 4")), "trucks.json"); },
                   "trucks.json: trucks[1].wheels.axles: expected a number from 2 to 3, found 4"},
        BrokenCase{"NoTrucks", [] { TruckCatalog::Parse(R"({"trucks": []})", "trucks.json"); },
                   "trucks.json: trucks: expected at least 1 entries, found 0"},
        BrokenCase{"NotJson", [] { TruckCatalog::Parse("{\"trucks\": [", "trucks.json"); }, "trucks.json: is not valid JSON"},
        BrokenCase{"CargoKind", [] { CargoCatalog::Parse(R"({"cargo": [{"name": "A", "items": [{"kind": "piano", "size": [1, 1, 1], "mass": 100}]}]})", "cargo.json"); },
                   "cargo.json: cargo[0].items[0].kind: expected \"dino\" or \"goods\", found \"piano\""},
        BrokenCase{"DinoWithoutSpecies", [] { CargoCatalog::Parse(R"({"cargo": [{"name": "A", "items": [{"kind": "dino", "size": [1, 1, 1], "mass": 100}]}]})", "cargo.json"); },
                   "cargo.json: cargo[0].items[0].species: is missing"},
        BrokenCase{"TinyCrate", [] { CargoCatalog::Parse(R"({"cargo": [{"name": "A", "items": [{"kind": "goods", "size": [1, 0.1, 1], "mass": 100}]}]})", "cargo.json"); },
                   "cargo.json: cargo[0].items[0].size: expected every side from 0.2 to 5 m"},
        BrokenCase{"TooWideForTheBay", [] {
                       // Parsing alone accepts this load; CheckFits refuses it, still naming the
                       // file it came from. Measured from the bay's centre, a 1 m crate shifted by
                       // 0.5 m reaches 1.0 m sideways, past the half width of 0.9 m, though it
                       // would be within the half length of 1.2 m.
                       CargoCatalog::Parse(R"({"cargo": [{"name": "A", "items": [{"kind": "goods", "size": [1, 1, 1], "mass": 100, "offset": [0.5, 0, 0]}]}]})", "cargo.json")
                           .CheckFits(1.8f, 2.4f, "the cargo bay of truck 0");
                   },
                   "cargo.json: cargo[0].items[0].offset: sticks out of the cargo bay of truck 0 (1.8 m wide, 2.4 m long)"},
        BrokenCase{"MissingFile", [] { game::VehicleContent::Load("/nonexistent"); }, "/nonexistent/trucks.json: cannot be read"}),
    [](const auto& info) { return std::string(info.param.what); });

}  // namespace
