/*
 * Turns the cargo document into a list of loads that can be searched and checked against a bay.
 * Load and Parse differ only in where the text comes from: both go through Read, which hands each
 * piece to ReadItem, and then note the file name, which CheckFits needs for its error.
 */
#include "game/vehicles/CargoCatalog.h"

#include <cmath>

#include "engine/core/ContentReader.h"
#include "engine/core/Log.h"

using engine::ContentReader;
using engine::Str;

namespace game {

namespace {

CargoItem ReadItem(const ContentReader& c) {
    CargoItem item;
    const std::string kind = c.String("kind");
    if (kind == "dino") item.kind = CargoKind::Dino;
    else if (kind == "goods") item.kind = CargoKind::Goods;
    else c.Member("kind").Fail("expected \"dino\" or \"goods\", found \"" + kind + "\"");
    if (item.kind == CargoKind::Dino) item.species = c.String("species");
    // Kept as a reader of its own so that a side that is too small is reported at the size rather
    // than at the whole piece.
    const ContentReader size = c.Member("size");
    item.size = c.Vector3("size", 5);
    if (item.size.x < 0.2f || item.size.y < 0.2f || item.size.z < 0.2f) size.Fail("expected every side from 0.2 to 5 m");
    item.mass = c.Float("mass", 5, 5000);
    item.grip = c.Float("grip", 0.05f, 1.5f, item.grip);
    item.offset = c.Vector3("offset", engine::Vec3(0), 5);
    item.colour = c.Color("colour", item.colour);
    item.skin = c.Color("skin", item.skin);
    return item;
}

}  // namespace

CargoCatalog CargoCatalog::Load(const std::string& path) {
    CargoCatalog catalog = Read(ContentReader::Load(path));
    catalog.file_ = path;
    return catalog;
}

CargoCatalog CargoCatalog::Parse(const std::string& text, const std::string& file) {
    CargoCatalog catalog = Read(ContentReader::Parse(text, file));
    catalog.file_ = file;
    return catalog;
}

CargoCatalog CargoCatalog::Read(const ContentReader& doc) {
    CargoCatalog catalog;
    for (const ContentReader& l : doc.Elements("cargo", 1)) {
        CargoLoad load;
        load.name = l.String("name");
        for (const ContentReader& item : l.Elements("items", 1)) load.items.push_back(ReadItem(item));
        catalog.loads_.push_back(std::move(load));
    }
    return catalog;
}

// With two loads of one name the first wins. The pointer leads into the catalog's own list, so it
// must not outlive the catalog.
const CargoLoad* CargoCatalog::Find(const std::string& name) const {
    for (const CargoLoad& load : loads_)
        if (load.name == name) return &load;
    return nullptr;
}

void CargoCatalog::CheckFits(float bayWidth, float bayLength, const std::string& bayName) const {
    for (size_t l = 0; l < loads_.size(); ++l)
        for (size_t i = 0; i < loads_[l].items.size(); ++i) {
            const CargoItem& item = loads_[l].items[i];
            // The piece's farthest reach from the middle of the bed: a crate 1 m wide at x = -0.6
            // reaches 0.6 + 0.5 = 1.1 m, too far for a 2 m bay but not for one of 2.2 m. The 1 mm
            // allowance below absorbs rounding.
            const float x = std::abs(item.offset.x) + item.size.x / 2;
            const float z = std::abs(item.offset.z) + item.size.z / 2;
            if (x > bayWidth / 2 + 1e-3f || z > bayLength / 2 + 1e-3f)
                throw engine::ContentError(file_, Str("cargo[", l, "].items[", i, "].offset"),
                                           Str("sticks out of ", bayName, " (", bayWidth, " m wide, ", bayLength,
                                               " m long)"));
        }
}

}  // namespace game
