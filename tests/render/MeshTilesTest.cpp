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

/// A `side` x `side` point grid of 6 m cells at the given heights.
Mesh Ground(int side, float (*height)(int r, int c)) {
    std::vector<float> heights(static_cast<std::size_t>(side * side));
    for (int r = 0; r < side; ++r)
        for (int c = 0; c < side; ++c) heights[static_cast<std::size_t>(r * side + c)] = height(r, c);
    return engine::MeshBuilder::Heightfield(side, side, 6.0f, heights);
}

/// The edges that only one of the triangles has: the outline of the patch they cover.
std::vector<std::pair<std::uint32_t, std::uint32_t>> Outline(const std::vector<std::uint32_t>& indices, std::uint32_t first,
                                                             std::uint32_t count) {
    std::vector<std::pair<std::uint32_t, std::uint32_t>> edges;
    for (std::uint32_t i = first; i < first + count; i += 3)
        for (int k = 0; k < 3; ++k) {
            const std::uint32_t a = indices[i + k], b = indices[i + (k + 1) % 3];
            edges.emplace_back(std::min(a, b), std::max(a, b));
        }
    std::sort(edges.begin(), edges.end());
    std::vector<std::pair<std::uint32_t, std::uint32_t>> outline;
    for (std::size_t i = 0; i < edges.size();) {
        std::size_t j = i;
        while (j < edges.size() && edges[j] == edges[i]) ++j;
        if (j - i == 1) outline.push_back(edges[i]);
        i = j;
    }
    return outline;
}

/// Twice the area each triangle covers seen from above, signed by its turn (x, z).
std::vector<float> TurnedAreas(const Mesh& mesh, const std::vector<std::uint32_t>& indices, std::uint32_t first,
                               std::uint32_t count) {
    std::vector<float> areas;
    for (std::uint32_t i = first; i < first + count; i += 3) {
        const glm::vec3 a = mesh.Vertices()[indices[i]].position, b = mesh.Vertices()[indices[i + 1]].position,
                        c = mesh.Vertices()[indices[i + 2]].position;
        areas.push_back((b.x - a.x) * (c.z - a.z) - (b.z - a.z) * (c.x - a.x));
    }
    return areas;
}

TEST(MeshTilesTest, GridTilesComeCoarseWithTheirRimIntactWhereTheShadingAllowsIt) {
    // Gentle hills (one long wave) and a plane: every tile gets a coarse version with fewer triangles, the same
    // outline (so neighbours at either level meet without a gap), the same turn and the same area.
    const Mesh hills = Ground(61, [](int r, int c) { return 8.0f * std::sin(r * 0.02f) * std::cos(c * 0.015f); });
    const engine::MeshTiling tiling = engine::TileMesh(hills, 128);
    ASSERT_EQ(tiling.tiles.size(), 1u);
    const std::vector<MeshTile>& tiles = tiling.tiles[0];
    ASSERT_EQ(tiles.size(), 64u);  // 60 x 60 cells in blocks of 8
    EXPECT_GT(tiling.indices.size(), hills.Indices().size());
    const engine::SubMesh whole = hills.SubMeshes()[0];
    EXPECT_EQ(Triangles(tiling.indices, whole.firstIndex, whole.indexCount), Triangles(hills.Indices(), whole.firstIndex, whole.indexCount));
    float largestError = 0;
    for (const MeshTile& tile : tiles) {
        ASSERT_GT(tile.coarseIndexCount, 0u);
        EXPECT_GE(tile.coarseFirstIndex, hills.Indices().size());
        EXPECT_LE(tile.coarseIndexCount * 2, tile.indexCount);
        EXPECT_EQ(Outline(tiling.indices, tile.coarseFirstIndex, tile.coarseIndexCount),
                  Outline(tiling.indices, tile.firstIndex, tile.indexCount));
        float fineArea = 0, coarseArea = 0;
        for (float a : TurnedAreas(hills, tiling.indices, tile.firstIndex, tile.indexCount)) fineArea += a;
        for (float a : TurnedAreas(hills, tiling.indices, tile.coarseFirstIndex, tile.coarseIndexCount)) {
            EXPECT_GT(a * fineArea, 0.0f) << "a coarse triangle turns the other way, or is degenerate";
            coarseArea += a;
        }
        EXPECT_NEAR(coarseArea, fineArea, 1e-3f * std::abs(fineArea));
        largestError = std::max(largestError, tile.coarseError);
    }
    EXPECT_GT(largestError, 0.0f);
    EXPECT_LT(largestError, 0.05f);

    const Mesh plane = engine::MeshBuilder::Plane(300, 300, 50, 50);
    const engine::MeshTiling planeTiling = engine::TileMesh(plane, 128);
    for (const MeshTile& tile : planeTiling.tiles[0]) {
        EXPECT_GT(tile.coarseIndexCount, 0u);
        EXPECT_LT(tile.coarseError, 1e-4f);  // rounding only: a plane has nothing to drop
    }
}

TEST(MeshTilesTest, NoCoarseTilesWhereShadingWouldShowOrTheGridIsNotAsDeclared) {
    // Tight waves: the normals at the dropped points are not what the coarse triangles would give them.
    const Mesh waves = Ground(61, [](int r, int c) { return 3.0f * std::sin(r * 0.6f) + 3.0f * std::sin(c * 0.45f); });
    const engine::MeshTiling wavesTiling = engine::TileMesh(waves, 128);
    ASSERT_FALSE(wavesTiling.tiles[0].empty());
    for (const MeshTile& tile : wavesTiling.tiles[0]) EXPECT_EQ(tile.coarseIndexCount, 0u);

    // A verge tint that changes within a tile: the colours would smear.
    Mesh tinted = Ground(61, [](int, int) { return 0.0f; });
    std::vector<glm::vec4> colours(tinted.Vertices().size(), glm::vec4(1));
    for (std::size_t i = 0; i < colours.size(); i += 7) colours[i] = glm::vec4(0.6f, 0.5f, 0.3f, 1);
    tinted.SetColours(colours);
    const engine::MeshTiling tintedTiling = engine::TileMesh(tinted, 128);
    ASSERT_FALSE(tintedTiling.tiles[0].empty());
    for (const MeshTile& tile : tintedTiling.tiles[0]) EXPECT_EQ(tile.coarseIndexCount, 0u);

    // A grid whose triangles no longer follow its declaration is tiled as any mesh: exactly its own triangles.
    Mesh changed = Ground(61, [](int, int) { return 0.0f; });
    std::vector<std::uint32_t> indices = changed.Indices();
    std::swap(indices[1], indices[2]);
    changed.SetIndices(indices);
    const engine::MeshTiling tiling = engine::TileMesh(changed, 128);
    EXPECT_EQ(tiling.indices.size(), indices.size());
    for (const MeshTile& tile : tiling.tiles[0]) EXPECT_EQ(tile.coarseIndexCount, 0u);
}

}  // namespace
