// Large submeshes (a level's ground, a long road) cut into tiles on a grid over their two widest axes: each
// tile's triangles sit together in the index list, with the tile's bounds, so a device can draw only the tiles a
// view sees, nearest first (fewer vertices shaded, and the depth test spares more of the far ones' pixels).
#pragma once
#include <cstdint>
#include <vector>

#include "engine/render/Aabb.h"
#include "engine/render/Mesh.h"

namespace engine {

struct MeshTile {
    std::uint32_t firstIndex = 0;  ///< into the tiled index list
    std::uint32_t indexCount = 0;
    Aabb bounds;  ///< of the tile's vertices, in the mesh's own space
    /// A grid's tile may also come coarse: its inside drawn from every other point, its rim from all of them, so
    /// it meets its neighbours without a gap at either level. None (count 0) where the coarse one would shade
    /// visibly otherwise (normals or colours that the dropped points do not follow).
    std::uint32_t coarseFirstIndex = 0;
    std::uint32_t coarseIndexCount = 0;
    float coarseError = 0.0f;  ///< m: the farthest a dropped point lies from the coarse surface
};

struct MeshTiling {
    /// The mesh's indices with each tiled submesh's triangles regrouped tile by tile inside the submesh's own
    /// range; every triangle keeps its corners and winding, and untiled submeshes stay as they were. The coarse
    /// tiles' indices follow them all.
    std::vector<std::uint32_t> indices;
    /// Per submesh: its tiles, or none when it is drawn whole.
    std::vector<std::vector<MeshTile>> tiles;
};

/// Submeshes with fewer triangles than this are drawn whole: a tile's draw has a cost of its own.
constexpr std::uint32_t tiledTriangles = 2048;

/// Tiles for every submesh of at least `tiledTriangles` triangles, about `trianglesPerTile` each. Empty tiles are
/// left out. The mesh's indices must be valid. A grid the mesh declares (Mesh::SetGrid) is cut along its cells,
/// with a coarse version of each tile.
MeshTiling TileMesh(const Mesh& mesh, std::uint32_t trianglesPerTile = 128);

}  // namespace engine
