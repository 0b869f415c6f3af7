// Mesh data, change tracking, bounds and normal recalculation.
#include "engine/render/Mesh.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <unordered_map>

#include <glm/geometric.hpp>

namespace engine {

namespace {

// Keeps a mesh's arrays together with the values derived from them: bounds, largest index and
// submesh ranges. The setters replace an array, refresh what depends on it and end in Changed(),
// which raises the version. Ids come from an atomic counter starting at 1, so meshes made on
// several threads still get distinct ones. Id and version together tell a cache whether its copy
// is current. RecalculateNormals reads the indices and rewrites the vertices, so it belongs after
// both are set.
std::uint64_t NextMeshId() {
    static std::atomic<std::uint64_t> next{1};
    return next.fetch_add(1);
}

/// Positions closer than this are one point when welding smooth normals.
constexpr float weldStep = 1e-4f;  ///< m

// A position rounded to whole weld steps: x = 0.00009 and x = 0.00012 both become 1 and so share a
// key.
struct WeldKey {
    std::int64_t x, y, z;
    bool operator==(const WeldKey&) const = default;
};

struct WeldKeyHash {
    // Negative coordinates wrap when cast to unsigned, which is well defined, and equal keys still
    // hash alike.
    std::size_t operator()(const WeldKey& key) const {
        std::size_t h = static_cast<std::size_t>(key.x) * 73856093ULL;
        h ^= static_cast<std::size_t>(key.y) * 19349663ULL;
        h ^= static_cast<std::size_t>(key.z) * 83492791ULL;
        return h;
    }
};

WeldKey KeyOf(const glm::vec3& p) {
    return {std::llround(p.x / weldStep), std::llround(p.y / weldStep), std::llround(p.z / weldStep)};
}

}  // namespace

Mesh::Mesh() : id(NextMeshId()) {}

// Copies all the data but takes a new id, and the version starts again at 1.
Mesh::Mesh(const Mesh& other)
    : vertices(other.vertices),
      colours(other.colours),
      indices(other.indices),
      subMeshes(other.subMeshes),
      bounds(other.bounds),
      maxIndex(other.maxIndex),
      gridRows(other.gridRows),
      gridCols(other.gridCols),
      id(NextMeshId()) {}

Mesh::Mesh(Mesh&& other) noexcept
    : vertices(std::move(other.vertices)),
      colours(std::move(other.colours)),
      indices(std::move(other.indices)),
      subMeshes(std::move(other.subMeshes)),
      bounds(other.bounds),
      maxIndex(other.maxIndex),
      gridRows(other.gridRows),
      gridCols(other.gridCols),
      id(NextMeshId()) {
    // Moving the vectors leaves the plain numbers behind, so Clear resets them; it also raises the
    // source's version, as the source keeps its id.
    other.Clear();
}

Mesh& Mesh::operator=(const Mesh& other) {
    if (this != &other) {
        vertices = other.vertices;
        colours = other.colours;
        indices = other.indices;
        subMeshes = other.subMeshes;
        bounds = other.bounds;
        maxIndex = other.maxIndex;
        gridRows = other.gridRows;
        gridCols = other.gridCols;
        // The target keeps its own id, so only the higher version shows that its contents were
        // replaced.
        Changed();
    }
    return *this;
}

Mesh& Mesh::operator=(Mesh&& other) noexcept {
    // Without this check a self-move would end in Clear and lose the mesh.
    if (this != &other) {
        vertices = std::move(other.vertices);
        colours = std::move(other.colours);
        indices = std::move(other.indices);
        subMeshes = std::move(other.subMeshes);
        bounds = other.bounds;
        maxIndex = other.maxIndex;
        gridRows = other.gridRows;
        gridCols = other.gridCols;
        other.Clear();
        Changed();
    }
    return *this;
}

void Mesh::Changed() {
    ++version;
}

void Mesh::SetVertices(std::vector<Vertex> newVertices) {
    vertices = std::move(newVertices);
    // The indices are not touched here: after a switch to fewer vertices IndicesValid may be false
    // until new indices are set.
    if (colours.size() != vertices.size()) {
        colours.clear();
    }
    RecalculateBounds();
    Changed();
}

void Mesh::SetColours(std::vector<glm::vec4> newColours) {
    colours = std::move(newColours);
    // Colours are compared with the current vertices, so set the vertices first or a differing
    // count discards the colours.
    if (colours.size() != vertices.size()) {
        colours.clear();
    }
    Changed();
}

void Mesh::SetIndices(std::vector<std::uint32_t> newIndices) {
    indices = std::move(newIndices);
    // Storing the maximum lets IndicesValid answer without scanning: with 3 vertices, 2 passes and
    // 3 fails.
    maxIndex = indices.empty() ? 0 : *std::max_element(indices.begin(), indices.end());
    subMeshes = {SubMesh{0, static_cast<std::uint32_t>(indices.size())}};
    Changed();
}

void Mesh::SetGrid(int rows, int cols) {
    gridRows = std::max(rows, 0);
    gridCols = std::max(cols, 0);
    Changed();
}

void Mesh::SetSubMeshes(std::vector<SubMesh> newSubMeshes) {
    const auto total = static_cast<std::uint32_t>(indices.size());
    for (SubMesh& sub : newSubMeshes) {
        // The start is clipped first so that total - firstIndex cannot wrap below zero. With 12
        // indices, {9, 6} becomes {9, 3} and {20, 6} becomes {12, 0}.
        sub.firstIndex = std::min(sub.firstIndex, total);
        sub.indexCount = std::min(sub.indexCount, total - sub.firstIndex);
    }
    subMeshes = std::move(newSubMeshes);
    Changed();
}

std::uint32_t Mesh::AddSubMesh(std::span<const std::uint32_t> newIndices) {
    const auto first = static_cast<std::uint32_t>(indices.size());
    // The span must not view this mesh's own indices, because growing the vector can move them.
    indices.insert(indices.end(), newIndices.begin(), newIndices.end());
    for (std::uint32_t index : newIndices) {
        maxIndex = std::max(maxIndex, index);
    }
    subMeshes.push_back(SubMesh{first, static_cast<std::uint32_t>(newIndices.size())});
    Changed();
    return static_cast<std::uint32_t>(subMeshes.size() - 1);
}

void Mesh::Clear() {
    vertices.clear();
    colours.clear();
    indices.clear();
    subMeshes.clear();
    bounds = Aabb{};
    maxIndex = 0;
    gridRows = gridCols = 0;
    Changed();
}

void Mesh::RecalculateBounds() {
    // Starting from a fresh box drops the extent of vertices that are gone.
    bounds = Aabb{};
    for (const Vertex& v : vertices) {
        bounds.Expand(v.position);
    }
}

void Mesh::RecalculateNormals(bool flat) {
    // The loops below look vertices up by index unchecked, so a mesh with an index out of range is
    // left unchanged.
    if (!IndicesValid()) {
        return;
    }
    if (flat) {
        std::vector<Vertex> split;
        std::vector<glm::vec4> splitColours;
        split.reserve(indices.size());
        if (HasColours()) {
            splitColours.reserve(indices.size());
        }
        for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
            Vertex a = vertices[indices[i]];
            Vertex b = vertices[indices[i + 1]];
            Vertex c = vertices[indices[i + 2]];
            const glm::vec3 cross = glm::cross(b.position - a.position, c.position - a.position);
            const float length = glm::length(cross);
            // A zero-area triangle has no direction to normalise and gets straight up instead of a
            // division by zero.
            const glm::vec3 normal = length > 0.0f ? cross / length : glm::vec3(0.0f, 1.0f, 0.0f);
            a.normal = b.normal = c.normal = normal;
            split.push_back(a);
            split.push_back(b);
            split.push_back(c);
            if (HasColours()) {
                splitColours.push_back(colours[indices[i]]);
                splitColours.push_back(colours[indices[i + 1]]);
                splitColours.push_back(colours[indices[i + 2]]);
            }
        }
        for (std::size_t i = 0; i < indices.size(); ++i) {
            // Corners were split off in index order, so corner i is now vertex i and the submesh
            // ranges keep covering the same triangles.
            indices[i] = static_cast<std::uint32_t>(i);
        }
        maxIndex = indices.empty() ? 0 : static_cast<std::uint32_t>(indices.size() - 1);
        vertices = std::move(split);
        colours = std::move(splitColours);
        Changed();
        return;
    }

    // The cross product's length is twice the triangle's area, so summing raw crosses weights by area.
    std::unordered_map<WeldKey, glm::vec3, WeldKeyHash> sums;
    sums.reserve(vertices.size());
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        const glm::vec3& a = vertices[indices[i]].position;
        const glm::vec3& b = vertices[indices[i + 1]].position;
        const glm::vec3& c = vertices[indices[i + 2]].position;
        const glm::vec3 cross = glm::cross(b - a, c - a);
        // Summing by position rather than by index joins vertices that differ only in uv or old
        // normal, which hides texture seams.
        sums[KeyOf(a)] += cross;
        sums[KeyOf(b)] += cross;
        sums[KeyOf(c)] += cross;
    }
    for (Vertex& v : vertices) {
        const auto found = sums.find(KeyOf(v.position));
        // A vertex that no triangle touches, or whose faces cancel out, keeps its old normal.
        if (found != sums.end() && glm::length(found->second) > 0.0f) {
            v.normal = glm::normalize(found->second);
        }
    }
    Changed();
}

}  // namespace engine
