// The loads of assets/cargo.json: dinosaurs in crates and crates of goods, each load a few pieces set
// out on a truck's bed. Offsets are from the middle of the bed floor; every piece must fit the
// smallest cargo bay. A broken file is refused at load (engine::ContentError).
#pragma once
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {
class ContentReader;
}

namespace game {

enum class CargoKind { Dino, Goods };

struct CargoItem {
    CargoKind kind = CargoKind::Goods;
    std::string species;          ///< dinosaurs only: drawn inside the crate
    engine::Vec3 size{0.8f};      ///< m, the crate
    float mass = 150;             ///< kg
    float grip = 0.8f;            ///< friction of the crate's underside
    engine::Vec3 offset{0};       ///< m from the middle of the bed floor to the middle of the crate's base
    engine::Vec4 colour{0.62f, 0.45f, 0.26f, 1};  ///< RGBA of the crate
    engine::Vec4 skin{0.35f, 0.6f, 0.3f, 1};      ///< RGBA of the dinosaur
};

struct CargoLoad {
    std::string name;
    std::vector<CargoItem> items;
};

class CargoCatalog {
public:
    static CargoCatalog Load(const std::string& path);
    static CargoCatalog Parse(const std::string& text, const std::string& file);

    const std::vector<CargoLoad>& Loads() const { return loads_; }
    size_t Count() const { return loads_.size(); }
    const CargoLoad& operator[](size_t index) const { return loads_.at(index); }
    /// The load of that name, or null.
    const CargoLoad* Find(const std::string& name) const;

    /// Refuses (ContentError on the piece) a load that does not fit a bay of that inside width and length (m).
    void CheckFits(float bayWidth, float bayLength, const std::string& bayName) const;

private:
    static CargoCatalog Read(const engine::ContentReader& doc);
    std::vector<CargoLoad> loads_;
    std::string file_;
};

}  // namespace game
