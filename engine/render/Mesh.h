// A triangle mesh on the CPU: vertices, optional vertex colours, 32-bit indices split into submeshes (one per material slot).
#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/render/Aabb.h"

namespace engine {

/// One vertex as stored on the CPU and uploaded to the GPU.
struct Vertex {
    glm::vec3 position{0.0f};  ///< m, in the mesh's own space
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    glm::vec2 uv{0.0f};  ///< (0, 0) is the top-left of the texture image
};

/// A range of the indices drawn with one material slot.
struct SubMesh {
    std::uint32_t firstIndex = 0;
    std::uint32_t indexCount = 0;
};

class Mesh {
public:
    Mesh();
    Mesh(const Mesh& other);
    Mesh(Mesh&& other) noexcept;
    Mesh& operator=(const Mesh& other);
    Mesh& operator=(Mesh&& other) noexcept;
    ~Mesh() = default;

    /// Replaces the vertices; colours are dropped if their count no longer matches.
    void SetVertices(std::vector<Vertex> vertices);
    /// One colour per vertex, or empty for none (the mesh then draws white).
    void SetColours(std::vector<glm::vec4> colours);
    /// Replaces the indices with a single submesh covering them all.
    void SetIndices(std::vector<std::uint32_t> indices);
    /// Replaces the submesh ranges over the current indices; ranges past the end are clipped.
    void SetSubMeshes(std::vector<SubMesh> subMeshes);
    /// Appends indices as a new submesh (the next material slot) and returns its index.
    std::uint32_t AddSubMesh(std::span<const std::uint32_t> indices);
    void Clear();
    /// Declares the first `rows` x `cols` vertices a grid, row by row, whose cells are the first submesh, each
    /// as the triangles (a, a + cols, a + cols + 1) and (a, a + cols + 1, a + 1): a device may then draw far parts
    /// of it from every other point. Where it is used it is checked against the indices, so a stale one is ignored.
    void SetGrid(int rows, int cols);
    int GridRows() const { return gridRows; }
    int GridCols() const { return gridCols; }

    const std::vector<Vertex>& Vertices() const { return vertices; }
    const std::vector<glm::vec4>& Colours() const { return colours; }
    bool HasColours() const { return !colours.empty(); }
    const std::vector<std::uint32_t>& Indices() const { return indices; }
    const std::vector<SubMesh>& SubMeshes() const { return subMeshes; }
    std::size_t SubMeshCount() const { return subMeshes.size(); }
    std::size_t TriangleCount() const { return indices.size() / 3; }

    /// Flat: every triangle gets its own three vertices and its face normal.
    /// Smooth: each vertex gets the area-weighted average of the faces around its position (seams included).
    void RecalculateNormals(bool flat);

    const Aabb& Bounds() const { return bounds; }
    /// False when an index points past the vertices; the devices refuse to draw such a mesh.
    bool IndicesValid() const { return maxIndex < vertices.size() || indices.empty(); }

    /// Unique for the life of the program (copies get a new one), so GPU caches never confuse two meshes.
    std::uint64_t Id() const { return id; }
    /// Changes whenever the data changes, so the GPU copy is uploaded again.
    std::uint32_t Version() const { return version; }

private:
    void Changed();
    void RecalculateBounds();

    std::vector<Vertex> vertices;
    std::vector<glm::vec4> colours;
    std::vector<std::uint32_t> indices;
    std::vector<SubMesh> subMeshes;
    Aabb bounds;
    std::uint32_t maxIndex = 0;
    int gridRows = 0;
    int gridCols = 0;
    std::uint64_t id;
    std::uint32_t version = 1;
};

}  // namespace engine
