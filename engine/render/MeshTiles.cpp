// Regrouping a large submesh's triangles by grid cell.
#include "engine/render/MeshTiles.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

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


/// What a coarse tile may change at a point it drops, below what a screen shows: a colour channel, the length
/// between the unit normals (a change of light under a third of a percent), and texture coordinates.
constexpr float coarseColourLimit = 1.0f / 255.0f;
constexpr float coarseNormalLimit = 0.003f;
constexpr float coarseUvLimit = 1e-5f;

/// Whether the submesh is the grid the mesh declares, cell by cell as Mesh::SetGrid describes.
bool IsDeclaredGrid(const Mesh& mesh, const SubMesh& sub) {
    const int rows = mesh.GridRows(), cols = mesh.GridCols();
    if (rows < 2 || cols < 2 || mesh.Vertices().size() < static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols) ||
        sub.indexCount != static_cast<std::size_t>(rows - 1) * static_cast<std::size_t>(cols - 1) * 6) {
        return false;
    }
    const std::uint32_t* in = mesh.Indices().data() + sub.firstIndex;
    const auto stride = static_cast<std::uint32_t>(cols);
    for (int r = 0; r + 1 < rows; ++r) {
        for (int c = 0; c + 1 < cols; ++c, in += 6) {
            const std::uint32_t a = static_cast<std::uint32_t>(r) * stride + static_cast<std::uint32_t>(c);
            if (in[0] != a || in[1] != a + stride || in[2] != a + stride + 1 || in[3] != a || in[4] != a + stride + 1 ||
                in[5] != a + 1) {
                return false;
            }
        }
    }
    return true;
}

struct GridPoint {
    int r, c;
};

/// The barycentric weights of q in the triangle, by grid coordinates; false when it lies outside.
bool Weights(const GridPoint (&t)[3], GridPoint q, float (&w)[3]) {
    auto cross = [](float ax, float ay, float bx, float by) { return ax * by - ay * bx; };
    const float e1x = static_cast<float>(t[1].c - t[0].c), e1y = static_cast<float>(t[1].r - t[0].r);
    const float e2x = static_cast<float>(t[2].c - t[0].c), e2y = static_cast<float>(t[2].r - t[0].r);
    const float qx = static_cast<float>(q.c - t[0].c), qy = static_cast<float>(q.r - t[0].r);
    const float area = cross(e1x, e1y, e2x, e2y);
    w[1] = cross(qx, qy, e2x, e2y) / area;
    w[2] = cross(e1x, e1y, qx, qy) / area;
    w[0] = 1.0f - w[1] - w[2];
    return w[0] >= -1e-5f && w[1] >= -1e-5f && w[2] >= -1e-5f;
}

/// The coarse version of the tile over cells [r0, r1) x [c0, c1), an even number each way: each pair of cells
/// by pair becomes one cell of the corners only, except that cells on the tile's rim keep the middle points of
/// their rim sides, fanned from the first of them. Left out when a dropped point's shading would change.
void Coarsen(const Mesh& mesh, int r0, int r1, int c0, int c1, MeshTiling& out, MeshTile& tile) {
    if ((r1 - r0) % 2 != 0 || (c1 - c0) % 2 != 0) {
        return;
    }
    const int cols = mesh.GridCols();
    const std::vector<Vertex>& vertices = mesh.Vertices();
    auto vertex = [&](GridPoint p) { return static_cast<std::uint32_t>(p.r * cols + p.c); };
    std::vector<std::uint32_t> coarse;
    float error = 0.0f;
    for (int R = r0; R < r1; R += 2) {
        for (int C = c0; C < c1; C += 2) {
            // The cell's rim, turning the way its fine triangles turn.
            GridPoint rim[8];
            int count = 0, firstMiddle = -1;
            auto add = [&](GridPoint p, bool middle) {
                if (middle && firstMiddle < 0) firstMiddle = count;
                rim[count++] = p;
            };
            add({R, C}, false);
            if (C == c0) add({R + 1, C}, true);
            add({R + 2, C}, false);
            if (R + 2 == r1) add({R + 2, C + 1}, true);
            add({R + 2, C + 2}, false);
            if (C + 2 == c1) add({R + 1, C + 2}, true);
            add({R, C + 2}, false);
            if (R == r0) add({R, C + 1}, true);
            GridPoint triangles[6][3];
            int made = 0;
            if (firstMiddle < 0) {
                triangles[made][0] = rim[0], triangles[made][1] = rim[1], triangles[made++][2] = rim[2];
                triangles[made][0] = rim[0], triangles[made][1] = rim[2], triangles[made++][2] = rim[3];
            } else {
                for (int i = 1; i + 1 < count; ++i) {
                    triangles[made][0] = rim[firstMiddle];
                    triangles[made][1] = rim[(firstMiddle + i) % count];
                    triangles[made++][2] = rim[(firstMiddle + i + 1) % count];
                }
            }
            // Each point the cell drops, against the coarse surface over it.
            for (int r = R; r <= R + 2; ++r) {
                for (int c = C; c <= C + 2; ++c) {
                    const GridPoint q{r, c};
                    bool kept = false;
                    for (int i = 0; i < count; ++i) kept = kept || (rim[i].r == r && rim[i].c == c);
                    if (kept) continue;
                    float w[3] = {};
                    int t = 0;
                    while (t < made && !Weights(triangles[t], q, w)) ++t;
                    if (t == made) return;  // cannot happen for a point inside the cell; drawn fine to be safe
                    glm::vec3 position(0.0f), normal(0.0f);
                    glm::vec2 uv(0.0f);
                    glm::vec4 colour(0.0f);
                    for (int k = 0; k < 3; ++k) {
                        const std::uint32_t v = vertex(triangles[t][k]);
                        position += w[k] * vertices[v].position;
                        normal += w[k] * vertices[v].normal;
                        uv += w[k] * vertices[v].uv;
                        if (mesh.HasColours()) colour += w[k] * mesh.Colours()[v];
                    }
                    const Vertex& dropped = vertices[vertex(q)];
                    const float normalLength = glm::length(normal);
                    if (!(normalLength > 0.0f) ||
                        glm::length(normal / normalLength - glm::normalize(dropped.normal)) > coarseNormalLimit ||
                        glm::length(uv - dropped.uv) > coarseUvLimit) {
                        return;
                    }
                    if (mesh.HasColours()) {
                        const glm::vec4 change = glm::abs(colour - mesh.Colours()[vertex(q)]);
                        if (std::max(std::max(change.r, change.g), std::max(change.b, change.a)) > coarseColourLimit) {
                            return;
                        }
                    }
                    error = std::max(error, glm::distance(position, dropped.position));
                }
            }
            for (int t = 0; t < made; ++t) {
                for (const GridPoint& p : triangles[t]) coarse.push_back(vertex(p));
            }
        }
    }
    tile.coarseFirstIndex = static_cast<std::uint32_t>(out.indices.size());
    tile.coarseIndexCount = static_cast<std::uint32_t>(coarse.size());
    tile.coarseError = error;
    out.indices.insert(out.indices.end(), coarse.begin(), coarse.end());
}

/// A declared grid cut into square blocks of an even number of cells, about `trianglesPerTile` triangles each.
void TileGrid(const Mesh& mesh, const SubMesh& sub, std::uint32_t trianglesPerTile, MeshTiling& out,
              std::vector<MeshTile>& tiles) {
    const int rows = mesh.GridRows(), cols = mesh.GridCols();
    const int block = 2 * std::max(1, static_cast<int>(std::lround(std::sqrt(trianglesPerTile / 2.0) / 2.0)));
    const auto stride = static_cast<std::uint32_t>(cols);
    std::uint32_t next = sub.firstIndex;
    for (int r0 = 0; r0 + 1 < rows; r0 += block) {
        for (int c0 = 0; c0 + 1 < cols; c0 += block) {
            const int r1 = std::min(r0 + block, rows - 1), c1 = std::min(c0 + block, cols - 1);
            MeshTile tile;
            tile.firstIndex = next;
            for (int r = r0; r < r1; ++r) {
                for (int c = c0; c < c1; ++c) {
                    const std::uint32_t a = static_cast<std::uint32_t>(r) * stride + static_cast<std::uint32_t>(c);
                    for (std::uint32_t i : {a, a + stride, a + stride + 1, a, a + stride + 1, a + 1}) out.indices[next++] = i;
                }
            }
            tile.indexCount = next - tile.firstIndex;
            for (int r = r0; r <= r1; ++r) {
                for (int c = c0; c <= c1; ++c) tile.bounds.Expand(mesh.Vertices()[static_cast<std::size_t>(r) * stride + c].position);
            }
            Coarsen(mesh, r0, r1, c0, c1, out, tile);
            tiles.push_back(tile);
        }
    }
}

}  // namespace

MeshTiling TileMesh(const Mesh& mesh, std::uint32_t trianglesPerTile) {
    MeshTiling tiling;
    tiling.indices = mesh.Indices();
    tiling.tiles.resize(mesh.SubMeshCount());
    for (std::size_t s = 0; s < mesh.SubMeshCount(); ++s) {
        const SubMesh& sub = mesh.SubMeshes()[s];
        if (sub.indexCount / 3 < tiledTriangles) {
            continue;
        }
        if (s == 0 && IsDeclaredGrid(mesh, sub)) {
            TileGrid(mesh, sub, trianglesPerTile, tiling, tiling.tiles[s]);
        } else {
            TileSubMesh(mesh, sub, trianglesPerTile, tiling, tiling.tiles[s]);
        }
    }
    return tiling;
}

}  // namespace engine
