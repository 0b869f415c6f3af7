// Ground from a grid of heights; static only. The object's origin is the corner of sample
// (row 0, col 0) at height 0; columns run along its x axis and rows along its z axis. The grid
// scales with the object: cells with its x scale, heights with its y scale.
#pragma once
#include <vector>

#include "engine/physics/Collider.h"

namespace engine {

class TerrainCollider : public Collider {
public:
    /// heights[row * cols + col], m; cellSize (m) is the distance between neighbouring samples.
    void SetHeights(int rows, int cols, float cellSize, std::vector<float> heights);
    int rows() const { return rows_; }
    int cols() const { return cols_; }
    float cellSize() const { return cellSize_; }
    const std::vector<float>& heights() const { return heights_; }

    ShapeDesc::Child Describe(const Vec3& scale) const override;
    bool IsConcave() const override { return true; }

private:
    int rows_ = 0;
    int cols_ = 0;
    float cellSize_ = 1;
    std::vector<float> heights_;
};

}  // namespace engine
