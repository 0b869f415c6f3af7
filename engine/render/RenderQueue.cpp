// Culling, grouping and ordering of draw items.
#include "engine/render/RenderQueue.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/render/Frustum.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace engine {

namespace {

bool SameBatch(const DrawItem& a, const DrawItem& b) {
    return a.mesh == b.mesh && a.subMesh == b.subMesh && a.material == b.material;
}

bool Mergeable(const RenderBatch& batch) {
    return !batch.transparent && batch.instanceCount == 1 && batch.mesh->SubMeshCount() == 1 &&
           batch.mesh->Vertices().size() <= mergedVertexLimit;
}

bool Usable(const DrawItem& item) {
    return item.mesh != nullptr && item.material != nullptr && item.subMesh < item.mesh->SubMeshCount() &&
           item.mesh->IndicesValid();
}

}  // namespace

void RenderQueue::Build(const RenderView& view, std::span<const DrawItem> items) {
    batches.clear();
    models.clear();
    meshes.clear();
    opaque.clear();
    transparentEntries.clear();
    drawn = 0;
    culled = 0;
    rejected = 0;

    const Frustum frustum = Frustum::FromMatrix(view.projection * view.view);
    for (const DrawItem& item : items) {
        if (!Usable(item)) {
            ++rejected;
            continue;
        }
        if (item.mesh->SubMeshes()[item.subMesh].indexCount == 0) {
            // An empty slot (a road with no walls) is nothing to draw, not a fault.
            continue;
        }
        const int layer = item.layer & (layerCount - 1);
        if ((view.layerMask & (1u << layer)) == 0) {
            continue;  // not this camera's layer: not drawn, and not a cull either
        }
        const Aabb world = item.worldBounds ? *item.worldBounds : item.mesh->Bounds().Transformed(item.model);
        if (!frustum.Intersects(world)) {
            ++culled;
            continue;
        }
        // Per-layer cull distances go by the bounds' centre, so an object vanishes all at once.
        const float distance = glm::distance(world.Centre(), view.cameraPosition);
        const float limit = view.cullDistances[static_cast<std::size_t>(layer)];
        if (limit > 0.0f && distance > limit) {
            ++culled;
            continue;
        }
        ++drawn;
        const Entry entry{&item, item.material, item.mesh->Id(), item.subMesh, distance};
        (item.material->transparent ? transparentEntries : opaque).push_back(entry);
    }

    // Opaque: grouped by material first (fewest state changes), then mesh and slot.
    std::sort(opaque.begin(), opaque.end(), [](const Entry& a, const Entry& b) {
        if (a.material != b.material) {
            return std::less<const Material*>()(a.material, b.material);
        }
        if (a.meshId != b.meshId) {
            return a.meshId < b.meshId;
        }
        if (a.subMesh != b.subMesh) {
            return a.subMesh < b.subMesh;
        }
        return a.distance < b.distance;
    });
    // Transparent: back to front, so blending comes out right; only neighbours in that order may share a draw.
    // Equal distances keep the items' order (a plain sort with the index as tie-break: stable_sort allocates).
    std::sort(transparentEntries.begin(), transparentEntries.end(), [](const Entry& a, const Entry& b) {
        return a.distance != b.distance ? a.distance > b.distance : a.item < b.item;
    });

    Emit(opaque, false);
    Merge();
    Emit(transparentEntries, true);
}

void RenderQueue::Merge() {
    // Opaque batches sit sorted by material, so a material's small meshes are neighbours; their model runs
    // follow one another too, so a merged batch's parts stay one run.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < batches.size();) {
        std::size_t end = i + 1;
        if (Mergeable(batches[i])) {
            while (end < batches.size() && batches[end].material == batches[i].material && Mergeable(batches[end])) {
                ++end;
            }
        }
        RenderBatch batch = batches[i];
        if (end - i > 1) {
            batch.merged = true;
            batch.instanceCount = static_cast<std::uint32_t>(end - i);
        }
        batches[kept++] = batch;
        i = end;
    }
    batches.resize(kept);
}

void RenderQueue::Emit(const std::vector<Entry>& entries, bool transparent) {
    for (const Entry& entry : entries) {
        const DrawItem& item = *entry.item;
        if (batches.empty() || batches.back().transparent != transparent ||
            !SameBatch(item, DrawItem{batches.back().mesh, batches.back().subMesh, batches.back().material})) {
            batches.push_back(RenderBatch{item.mesh, item.subMesh, item.material,
                                          static_cast<std::uint32_t>(models.size()), 0, transparent});
        }
        models.push_back(item.model);
        meshes.push_back(item.mesh);
        ++batches.back().instanceCount;
    }
}

int RenderQueue::Triangles() const {
    long long total = 0;
    for (const RenderBatch& batch : batches) {
        total += Triangles(batch);
    }
    return static_cast<int>(total);
}

long long RenderQueue::Triangles(const RenderBatch& batch) const {
    if (!batch.merged) {
        return static_cast<long long>(batch.mesh->SubMeshes()[batch.subMesh].indexCount / 3) * batch.instanceCount;
    }
    long long total = 0;
    for (std::uint32_t k = batch.firstInstance; k < batch.firstInstance + batch.instanceCount; ++k) {
        total += meshes[k]->SubMeshes()[0].indexCount / 3;
    }
    return total;
}

}  // namespace engine
