/*
 * Keeps a grid of unscaled height samples and builds from it, on request, a scaled heightfield
 * shape with its offset.
 */
#include "engine/physics/TerrainCollider.h"

#include <cmath>
#include <utility>

namespace engine {

void TerrainCollider::SetHeights(int rows, int cols, float cellSize, std::vector<float> heights) {
    rows_ = rows;
    cols_ = cols;
    cellSize_ = cellSize;
    heights_ = std::move(heights);
    Changed();
}

ShapeDesc::Child TerrainCollider::Describe(const Vec3& scale) const {
    std::vector<float> scaled = heights_;
    // The centre's y goes into the samples, so the offset below keeps y at 0: height 2, centre 1,
    // scale 3 gives 9.
    for (float& h : scaled) h = (h + center().y) * std::abs(scale.y);
    ShapeDesc shape = ShapeDesc::Heightfield(rows_, cols_, cellSize_ * std::abs(scale.x), std::move(scaled));
    return {std::move(shape), Vec3(center().x * scale.x, 0, center().z * scale.z), Quat(1, 0, 0, 0)};
}

}  // namespace engine
