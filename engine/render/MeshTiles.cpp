// Regrouping a large submesh's triangles by grid cell.
#include "engine/render/MeshTiles.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

/// The two axes along which the box is widest, widest first.
std::pair<int, int> WidestAxes(const glm::vec3& size) {
    int order[3] = {0, 1, 2};
    std::sort(order, order + 3, [&](int a, int b) { return size[a] > size[b]; });
    return {order[0], order[1]};
}

void TileSubMesh(const Mesh& mesh, const SubMesh& sub, std::uint32_t trianglesPerTile, MeshTiling& out,
                 std::vector<MeshTile>& tiles) {
    const std::vector<Vertex>& vertices = mesh.Vertices();
    const std::uint32_t* source = mesh.Indices().data() + sub.firstIndex;
    const std::uint32_t triangles = sub.indexCount / 3;

    Aabb centres;
    auto centre = [&](std::uint32_t t) {
        return (vertices[source[3 * t]].position + vertices[source[3 * t + 1]].position +
                vertices[source[3 * t + 2]].position) / 3.0f;
    };
    for (std::uint32_t t = 0; t < triangles; ++t) centres.Expand(centre(t));
    // Plain names, not a structured binding: older compilers cannot capture those in a lambda.
    const std::pair<int, int> axes = WidestAxes(centres.Size());
    const int u = axes.first, v = axes.second;
    const int side = std::clamp(static_cast<int>(std::lround(std::sqrt(static_cast<double>(triangles) /
                                                                        std::max<std::uint32_t>(trianglesPerTile, 1)))),
                                2, 16);
    const glm::vec3 size = centres.Size();
    auto cellOf = [&](std::uint32_t t) {
        const glm::vec3 c = centre(t);
        auto along = [&](int axis) {
            const float extent = size[axis];
            const float f = extent > 0.0f ? (c[axis] - centres.min[axis]) / extent : 0.0f;
            return std::clamp(static_cast<int>(f * static_cast<float>(side)), 0, side - 1);
        };
        return along(v) * side + along(u);
    };

    // A counting sort by cell keeps each cell's triangles in their original order.
    std::vector<std::uint32_t> cells(triangles);
    std::vector<std::uint32_t> starts(static_cast<std::size_t>(side * side) + 1, 0);
    for (std::uint32_t t = 0; t < triangles; ++t) {
        cells[t] = static_cast<std::uint32_t>(cellOf(t));
        ++starts[cells[t] + 1];
    }
    for (std::size_t c = 1; c < starts.size(); ++c) starts[c] += starts[c - 1];
    std::vector<std::uint32_t> next(starts.begin(), starts.end() - 1);
    std::uint32_t* target = out.indices.data() + sub.firstIndex;
    for (std::uint32_t t = 0; t < triangles; ++t) {
        std::uint32_t* slot = target + 3 * next[cells[t]]++;
        slot[0] = source[3 * t];
        slot[1] = source[3 * t + 1];
        slot[2] = source[3 * t + 2];
    }
    for (std::size_t c = 0; c + 1 < starts.size(); ++c) {
        if (starts[c] == starts[c + 1]) continue;
        MeshTile tile;
        tile.firstIndex = sub.firstIndex + 3 * starts[c];
        tile.indexCount = 3 * (starts[c + 1] - starts[c]);
        for (std::uint32_t i = tile.firstIndex; i < tile.firstIndex + tile.indexCount; ++i) {
            tile.bounds.Expand(vertices[out.indices[i]].position);
        }
        tiles.push_back(tile);
    }
}

}  // namespace

MeshTiling TileMesh(const Mesh& mesh, std::uint32_t trianglesPerTile) {
    MeshTiling tiling;
    tiling.indices = mesh.Indices();
    tiling.tiles.resize(mesh.SubMeshCount());
    for (std::size_t s = 0; s < mesh.SubMeshCount(); ++s) {
        const SubMesh& sub = mesh.SubMeshes()[s];
        if (sub.indexCount / 3 >= tiledTriangles) {
            TileSubMesh(mesh, sub, trianglesPerTile, tiling, tiling.tiles[s]);
        }
    }
    return tiling;
}

}  // namespace engine
