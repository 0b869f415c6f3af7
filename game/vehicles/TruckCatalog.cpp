/*
 * Turns a trucks document into a checked list of TruckModel. Load and Parse differ only in where
 * the text comes from; both end in Read, which converts each element through ReadTruck and then
 * checks the prices across the whole list. A fault ends the load, so no partly read catalog is
 * returned.
 */
#include "game/vehicles/TruckCatalog.h"

#include "engine/core/ContentReader.h"
#include "engine/core/Log.h"

using engine::ContentReader;
using engine::Str;

namespace game {

namespace {

TruckBody ReadBody(const ContentReader& truck) {
    const std::string body = truck.String("body");
    if (body == "pickup") return TruckBody::Pickup;
    if (body == "flatbed") return TruckBody::Flatbed;
    if (body == "stake") return TruckBody::Stake;
    if (body == "hauler") return TruckBody::Hauler;
    // No return follows, so this relies on Fail throwing.
    truck.Member("body").Fail("expected \"pickup\", \"flatbed\", \"stake\" or \"hauler\", found \"" + body + "\"");
}

TruckModel ReadTruck(const ContentReader& t) {
    TruckModel s;
    s.name = t.String("name");
    s.body = ReadBody(t);
    const ContentReader colours = t.Member("colours");
    s.paint = colours.Color("paint", s.paint);
    s.trim = colours.Color("trim", s.trim);
    s.mass = t.Float("mass", 500, 60000);
    s.power = t.Float("power", 20, 1000);
    s.grip = t.Float("grip", 0.3f, 2);
    // Unlike mass, power and grip, this passes along the default from TruckModel, 2.5.
    s.dragArea = t.Float("dragArea", 0.5f, 15, s.dragArea);
    s.price = t.Int("price", 0, 10000000);

    const ContentReader susp = t.Member("suspension");
    // The lower bound matters beyond realism: TruckTemplate divides by stiffness, and by the wheel
    // radius read below.
    s.suspension.stiffness = susp.Float("stiffness", 5, 200);
    s.suspension.damping = susp.Float("damping", 0.5f, 30);
    s.suspension.antiRoll = susp.Float("antiRoll", 0, 200);
    s.suspension.travel = susp.Float("travel", 0.05f, 0.6f);

    const ContentReader wheels = t.Member("wheels");
    s.wheels.radius = wheels.Float("radius", 0.25f, 0.9f);
    s.wheels.axles = wheels.Int("axles", 2, 3);

    const ContentReader bed = t.Member("bed");
    s.bed.length = bed.Float("length", 1, 10);
    s.bed.width = bed.Float("width", 1, 2.6f);
    // 0 is a usable value: TruckTemplate then builds no side rails or tailgate.
    s.bed.rail = bed.Float("rail", 0, 1.5f);
    s.bed.grip = bed.Float("grip", 0.05f, 1.5f);
    return s;
}

}  // namespace

TruckCatalog TruckCatalog::Load(const std::string& path) { return Read(ContentReader::Load(path)); }

TruckCatalog TruckCatalog::Parse(const std::string& text, const std::string& file) {
    return Read(ContentReader::Parse(text, file));
}

TruckCatalog TruckCatalog::Read(const ContentReader& doc) {
    TruckCatalog catalog;
    // The price check reads trucks_[0] without testing for an empty list, so it depends on at
    // least one element here.
    const std::vector<ContentReader> trucks = doc.Elements("trucks", 1);
    // File order is kept, so index i means the same truck in both lists and a price fault is
    // reported on the right element.
    for (const ContentReader& t : trucks) catalog.trucks_.push_back(ReadTruck(t));
    // The starter is free; every later truck costs more than the one before it.
    if (catalog.trucks_[0].price != 0) trucks[0].Member("price").Fail(Str("expected 0 for the starter truck, found ", catalog.trucks_[0].price));
    for (size_t i = 1; i < catalog.trucks_.size(); ++i) {
        // Equal prices fail too: 0, 500, 500 is refused at truck 2.
        if (catalog.trucks_[i].price <= catalog.trucks_[i - 1].price)
            trucks[i].Member("price").Fail(Str("expected more than truck ", i - 1, "'s ", catalog.trucks_[i - 1].price,
                                               ", found ", catalog.trucks_[i].price));
    }
    return catalog;
}

}  // namespace game
