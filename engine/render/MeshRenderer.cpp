// Material slots, the cached world matrix and the list of enabled renderers.
#include "engine/render/MeshRenderer.h"

#include "engine/core/Transform.h"

namespace engine {

MeshRenderer::MeshRenderer(std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material) : mesh(std::move(mesh)) {
    materials.push_back(std::move(material));
}

MeshRenderer::~MeshRenderer() {
    Unlist();
}

std::vector<MeshRenderer*>& MeshRenderer::Enabled() {
    // Never freed: scenes may still be torn down by static destructors at exit, and they unlist themselves.
    static auto* renderers = new std::vector<MeshRenderer*>();
    return *renderers;
}

const std::vector<MeshRenderer*>& MeshRenderer::AllRenderers() {
    return Enabled();
}

const std::shared_ptr<Material>& MeshRenderer::material() const {
    static const std::shared_ptr<Material> none;
    return materials.empty() ? none : materials.front();
}

void MeshRenderer::SetMaterial(std::shared_ptr<Material> value) {
    if (materials.empty()) {
        materials.push_back(std::move(value));
    } else {
        materials.front() = std::move(value);
    }
}

const Mat4& MeshRenderer::WorldMatrix() {
    const unsigned long long version = transform->Version();
    if (version != worldVersion) {
        world = transform->LocalToWorldMatrix();
        worldVersion = version;
    }
    return world;
}

const Aabb& MeshRenderer::WorldBounds() {
    const Mat4& model = WorldMatrix();
    const Mesh* current = mesh.get();
    // By id, not address: a new mesh may be made where a freed one was.
    const std::uint64_t meshId = current ? current->Id() : 0;
    const std::uint32_t meshVersion = current ? current->Version() : 0;
    if (boundsVersion != worldVersion || boundsMeshId != meshId || boundsMeshVersion != meshVersion) {
        bounds = current ? current->Bounds().Transformed(model) : Aabb{};
        boundsVersion = worldVersion;
        boundsMeshId = meshId;
        boundsMeshVersion = meshVersion;
    }
    return bounds;
}

void MeshRenderer::OnEnable() {
    if (slot < 0) {
        auto& renderers = Enabled();
        slot = static_cast<int>(renderers.size());
        renderers.push_back(this);
    }
}

void MeshRenderer::OnDisable() {
    Unlist();
}

void MeshRenderer::Unlist() {
    if (slot < 0) {
        return;
    }
    // Swap with the last so leaving the list costs the same however many renderers there are.
    auto& renderers = Enabled();
    MeshRenderer* last = renderers.back();
    renderers[static_cast<std::size_t>(slot)] = last;
    last->slot = slot;
    renderers.pop_back();
    slot = -1;
}

}  // namespace engine
