// The road's paint: asphalt (or packed snow) with white edge lines and a dashed centre line. The road's
// ribbon runs u across its width and v one unit per width along it, so one picture repeats down the road.
#pragma once
#include <cstdint>
#include <memory>

#include "engine/core/Math.h"

namespace engine {
class Texture;
}

namespace game {

class RoadSurface {
public:
    /// `paint` is the colour of the lines; its alpha is how much of it the surface shows (worn paint).
    static std::shared_ptr<engine::Texture> Marked(std::uint32_t seed, engine::Vec4 dark, engine::Vec4 light,
                                                   engine::Vec4 paint);
    /// The share of the road's width from each edge to the middle of its edge line.
    static constexpr float edgeLine = 0.07f;
};

}  // namespace game
