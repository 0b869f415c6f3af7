// Draws a mesh at its object's place: submesh i with material slot i. A road mesh, for one, has its surface in
// slot 0 and its walls in slot 1. Slots without a material (or submeshes without a slot) are not drawn.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace engine {

class MeshRenderer final : public Component {
public:
    MeshRenderer() = default;
    MeshRenderer(std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material);
    ~MeshRenderer() override;

    std::shared_ptr<Mesh> mesh;
    /// One per submesh. Editing an element (or the whole list) takes effect on the next frame.
    std::vector<std::shared_ptr<Material>> materials;

    /// Slot 0, or null when there are no slots.
    const std::shared_ptr<Material>& material() const;
    /// Puts the material in slot 0 (making the slot when there is none); other slots are left alone.
    void SetMaterial(std::shared_ptr<Material> material);

    /// The object's local-to-world matrix, recomputed only when the transform changed.
    const Mat4& WorldMatrix();
    /// The mesh bounds in world space, or an empty box without a mesh; recomputed only when the
    /// transform, the mesh or its data changed.
    const Aabb& WorldBounds();

    void OnEnable() override;
    void OnDisable() override;

    /// Enabled renderers of the loaded scenes, in no particular order.
    static const std::vector<MeshRenderer*>& AllRenderers();

private:
    static std::vector<MeshRenderer*>& Enabled();
    void Unlist();

    Mat4 world{1.0f};
    unsigned long long worldVersion = 0;
    Aabb bounds;
    unsigned long long boundsVersion = 0;  ///< worldVersion the bounds were made for
    std::uint64_t boundsMeshId = 0;
    std::uint32_t boundsMeshVersion = 0;
    int slot = -1;  ///< index in Enabled() while listed
};

}  // namespace engine
