// Which object layers (0..31) collide with which; every pair collides until told otherwise.
#pragma once
#include <array>
#include <cstdint>

namespace engine {

class LayerMatrix {
public:
    static constexpr int layerCount = 32;

    LayerMatrix() { masks_.fill(0xFFFFFFFFu); }

    /// Symmetric: ignoring (a, b) also ignores (b, a). Out-of-range layers are ignored.
    void Ignore(int a, int b, bool ignore) {
        if (!Valid(a) || !Valid(b)) return;
        Set(a, b, !ignore);
        Set(b, a, !ignore);
    }
    bool Ignores(int a, int b) const { return Valid(a) && Valid(b) && (masks_[a] & Bit(b)) == 0; }
    /// The layers an object on `layer` collides with, as bits.
    std::uint32_t Mask(int layer) const { return Valid(layer) ? masks_[layer] : 0; }
    static std::uint32_t Bit(int layer) { return Valid(layer) ? 1u << layer : 0; }

private:
    static bool Valid(int layer) { return layer >= 0 && layer < layerCount; }
    void Set(int row, int col, bool collide) {
        if (collide) masks_[row] |= Bit(col);
        else masks_[row] &= ~Bit(col);
    }
    std::array<std::uint32_t, layerCount> masks_;
};

}  // namespace engine
