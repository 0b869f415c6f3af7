// Tiling large submeshes: every triangle survives exactly once with its winding, each tile is a contiguous run
// inside its submesh whose bounds hold its vertices, and small submeshes are left as they are.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshTiles.h"

namespace {

using engine::Mesh;
using engine::MeshTile;
using Triangle = std::array<std::uint32_t, 3>;

std::vector<Triangle> Triangles(const std::vector<std::uint32_t>& indices, std::uint32_t first, std::uint32_t count) {
    std::vector<Triangle> out;
    for (std::uint32_t i = first; i + 2 < first + count; i += 3) out.push_back({indices[i], indices[i + 1], indices[i + 2]});
    std::sort(out.begin(), out.end());
    return out;
}

/// A hilly 100 x 100 point ground (19,602 triangles) in slot 0 and a box in slot 1.
Mesh GroundAndBox() {
    const int side = 100;
    std::vector<float> heights(side * side);
    for (int r = 0; r < side; ++r)
        for (int c = 0; c < side; ++c) heights[r * side + c] = 10.0f * std::sin(r * 0.2f) * std::cos(c * 0.15f);
    Mesh ground = engine::MeshBuilder::Heightfield(side, side, 5.0f, heights);
    const Mesh box = engine::MeshBuilder::Box({1, 1, 1});
    std::vector<engine::Vertex> vertices = ground.Vertices();
    const auto base = static_cast<std::uint32_t>(vertices.size());
    vertices.insert(vertices.end(), box.Vertices().begin(), box.Vertices().end());
    std::vector<std::uint32_t> boxIndices;
    for (std::uint32_t i : box.Indices()) boxIndices.push_back(base + i);
    Mesh mesh;
    mesh.SetVertices(std::move(vertices));
    mesh.SetIndices(ground.Indices());
    mesh.AddSubMesh(boxIndices);
    return mesh;
}

TEST(MeshTilesTest, LargeSubmeshIsRegroupedIntoTilesHoldingEveryTriangleOnce) {
    const Mesh mesh = GroundAndBox();
    const engine::MeshTiling tiling = engine::TileMesh(mesh, 128);
    ASSERT_EQ(tiling.tiles.size(), 2u);
    ASSERT_EQ(tiling.indices.size(), mesh.Indices().size());

    const engine::SubMesh ground = mesh.SubMeshes()[0];
    const std::vector<MeshTile>& tiles = tiling.tiles[0];
    ASSERT_GT(tiles.size(), 16u);
    EXPECT_LE(tiles.size(), 256u);
    EXPECT_EQ(Triangles(tiling.indices, ground.firstIndex, ground.indexCount),
              Triangles(mesh.Indices(), ground.firstIndex, ground.indexCount));

    // Back to back, covering the submesh's range exactly, each tile's box around its own corners and much
    // smaller than the ground.
    std::uint32_t next = ground.firstIndex;
    for (const MeshTile& tile : tiles) {
        EXPECT_EQ(tile.firstIndex, next);
        EXPECT_GT(tile.indexCount, 0u);
        EXPECT_EQ(tile.indexCount % 3, 0u);
        next = tile.firstIndex + tile.indexCount;
        for (std::uint32_t i = tile.firstIndex; i < next; ++i) {
            const glm::vec3 p = mesh.Vertices()[tiling.indices[i]].position;
            for (int axis = 0; axis < 3; ++axis) {
                EXPECT_GE(p[axis], tile.bounds.min[axis]);
                EXPECT_LE(p[axis], tile.bounds.max[axis]);
            }
        }
        EXPECT_LT(tile.bounds.Size().x, mesh.Bounds().Size().x * 0.5f);
        EXPECT_LT(tile.bounds.Size().z, mesh.Bounds().Size().z * 0.5f);
    }
    EXPECT_EQ(next, ground.firstIndex + ground.indexCount);

    // The box is far below the size worth tiling: no tiles, its indices untouched.
    const engine::SubMesh box = mesh.SubMeshes()[1];
    EXPECT_TRUE(tiling.tiles[1].empty());
    EXPECT_TRUE(std::equal(tiling.indices.begin() + box.firstIndex, tiling.indices.begin() + box.firstIndex + box.indexCount,
                           mesh.Indices().begin() + box.firstIndex));
}

TEST(MeshTilesTest, FlatStripAndSmallMeshes) {
    // A long thin strip tiles along its length; a box and an empty mesh get no tiles at all.
    const Mesh strip = engine::MeshBuilder::Plane(2000, 4, 1600, 2);
    const engine::MeshTiling stripTiling = engine::TileMesh(strip, 128);
    ASSERT_EQ(stripTiling.tiles.size(), 1u);
    EXPECT_GT(stripTiling.tiles[0].size(), 1u);
    std::uint32_t total = 0;
    for (const MeshTile& tile : stripTiling.tiles[0]) total += tile.indexCount;
    EXPECT_EQ(total, strip.SubMeshes()[0].indexCount);

    for (const Mesh& small : {engine::MeshBuilder::Box({1, 1, 1}), Mesh{}}) {
        const engine::MeshTiling tiling = engine::TileMesh(small);
        EXPECT_EQ(tiling.indices, small.Indices());
        for (const auto& tiles : tiling.tiles) EXPECT_TRUE(tiles.empty());
    }
}

}  // namespace
