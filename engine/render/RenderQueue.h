// Turns a view's draw items into batches: rejects bad items, keeps the view's layers, culls by bounds and by the
// layers' cull distances, groups same mesh/submesh/material into one instanced batch, merges single small opaque
// meshes of one material (limbs, crates, posts) into one batch of parts, and puts transparent items last, back
// to front. Both render devices use it, so the null device counts exactly the draws the OpenGL one makes.
#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include <glm/mat4x4.hpp>

#include "engine/render/DrawItem.h"
#include "engine/render/RenderView.h"

namespace engine {

class Mesh;
class Material;

/// A run of draw items that share mesh, submesh and material and so go to the GPU as one instanced draw; or,
/// when `merged`, a run of small single-slot meshes of one material, one of each (their meshes in
/// RenderQueue::Meshes()), that a device draws as one.
struct RenderBatch {
    const Mesh* mesh = nullptr;  ///< the first part's, when merged
    std::uint32_t subMesh = 0;
    const Material* material = nullptr;
    std::uint32_t firstInstance = 0;  ///< into RenderQueue::Models() and Meshes()
    std::uint32_t instanceCount = 0;
    bool transparent = false;
    bool merged = false;
};

/// Meshes of at most this many vertices, with one slot, may be merged with their neighbours in the batch order:
/// a draw of its own would cost a driver more than moving their vertices does.
constexpr std::size_t mergedVertexLimit = 256;

class RenderQueue {
public:
    void Build(const RenderView& view, std::span<const DrawItem> items);

    /// Opaque batches first, then transparent ones back to front.
    const std::vector<RenderBatch>& Batches() const { return batches; }
    /// Model matrices of all batched items, each batch's run contiguous.
    const std::vector<glm::mat4>& Models() const { return models; }
    /// The mesh of each entry of Models().
    const std::vector<const Mesh*>& Meshes() const { return meshes; }
    int Drawn() const { return drawn; }
    int Culled() const { return culled; }
    int Rejected() const { return rejected; }
    /// Triangles the batches will draw, instances included.
    int Triangles() const;
    /// Triangles one of the batches will draw.
    long long Triangles(const RenderBatch& batch) const;

private:
    // The sort keys sit in the entry so sorting never follows the pointers out to items and meshes.
    struct Entry {
        const DrawItem* item;
        const Material* material;
        std::uint64_t meshId;
        std::uint32_t subMesh;
        float distance;  ///< m from the camera to the world bounds' centre
    };

    void Emit(const std::vector<Entry>& entries, bool transparent);
    /// Folds runs of mergeable single-instance opaque batches of one material into merged batches.
    void Merge();

    std::vector<RenderBatch> batches;
    std::vector<glm::mat4> models;
    std::vector<const Mesh*> meshes;
    std::vector<Entry> opaque;
    std::vector<Entry> transparentEntries;
    int drawn = 0;
    int culled = 0;
    int rejected = 0;
};

}  // namespace engine
