// Gathering a frame from the scenes and handing it to the device.
#include "engine/render/RenderSystem.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/WeatherEffect.h"

namespace engine {

// Turns the current scene state into one frame: Render() gathers draw items and camera views, then
// passes them to the device between BeginFrame and EndFrame. All views of a frame share one item
// list and one environment, both built before the first view is drawn. The interface pass runs
// last, so it lands on top of the views. The device is held by reference and not owned.
RenderSystem::RenderSystem(RenderDevice& device) : device(device) {}

void RenderSystem::SetUiPass(UiPass pass) {
    // Replaces any earlier pass; an empty function turns the interface off, since Render() tests
    // it before calling.
    uiPass = std::move(pass);
}

// Rebuilds the list from scratch. Items point at meshes, materials and bounds owned elsewhere, so
// they are only good for the frame they were gathered in.
void RenderSystem::CollectItems() {
    items.clear();
    for (MeshRenderer* renderer : MeshRenderer::AllRenderers()) {
        const Mesh* mesh = renderer->mesh.get();
        if (mesh == nullptr) {
            continue;
        }
        const Mat4& model = renderer->WorldMatrix();
        const Aabb* bounds = &renderer->WorldBounds();
        const int layer = renderer->gameObject->layer;
        // Submesh i uses material i, and the shorter list decides: 3 submeshes with 2 materials
        // draw only the first 2. A null material skips its submesh without shifting the others.
        const std::size_t slots = std::min(mesh->SubMeshCount(), renderer->materials.size());
        for (std::size_t i = 0; i < slots; ++i) {
            if (const Material* material = renderer->materials[i].get()) {
                items.push_back(DrawItem{mesh, static_cast<std::uint32_t>(i), material, model, layer, bounds});
            }
        }
    }
}

void RenderSystem::Render() {
    const int width = std::max(Screen::width, 1);
    const int height = std::max(Screen::height, 1);
    device.BeginFrame(width, height);
    // EndFrame still has to close the frame here. Views() then reports none, and the interface
    // pass isn't called.
    if (!device.WantsFrames()) {
        views.clear();
        device.EndFrame();
        return;
    }

    CollectItems();
    const Light* light = Light::Current();
    const DirectionalLight sun = light ? light->ToDirectional() : DirectionalLight{};
    Environment environment = RenderSettings::ToEnvironment(light ? &sun : nullptr);
    environment.time = static_cast<float>(Time::time);
    const bool haveSky = RenderSettings::skybox && RenderSettings::skybox->sky;

    // Camera order: by depth, and among equal depths the one enabled first draws first.
    views.clear();
    for (const Camera* camera : Camera::Enabled()) {
        RenderView view = camera->MakeView(width, height);
        if (view.clearMode == ClearMode::Sky && !haveSky) {
            view.clearMode = ClearMode::Colour;
        }
        // Finds the first view with a greater depth: with 0 and 1 in the list, another 0 goes in
        // between them.
        const auto at = std::upper_bound(views.begin(), views.end(), camera->depth, [&](float depth, const RenderView& other) {
            return depth < other.depth;
        });
        // Must be set before inserting, because later searches compare against it.
        view.depth = camera->depth;
        views.insert(at, view);
    }

    const auto time = static_cast<float>(Time::time);
    for (const RenderView& view : views) {
        device.DrawView(view, environment, items);
        // Weather belongs to the world views, not to overlays drawn over them (cockpit, pointers).
        if (view.clearMode == ClearMode::Colour || view.clearMode == ClearMode::Sky) {
            for (const WeatherEffect* weather : WeatherEffect::AllEffects()) {
                device.DrawParticles(view, weather->settings, time);
            }
        }
    }

    if (uiPass) {
        uiList.Clear();
        uiPass(uiList, width, height);
        if (!uiList.Empty()) {
            device.DrawUi(uiList);
        }
    }
    device.EndFrame();
}

}  // namespace engine
