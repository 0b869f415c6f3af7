// CPU cost of one rendered frame headless: the render system gathering a showcase-sized scene (about a hundred
// objects: ground, road with walls, trees, rocks, a moving truck, rain) and the render queue batching and
// culling it for the null device. The GPU plays no part; this is what every frame costs the main thread.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/NullRenderDevice.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/WeatherEffect.h"

// Counts heap allocations, so the figures show whether a steady frame allocates at all. All out of line, so the
// compiler never pairs an inlined malloc or free with the other side.
namespace {
std::atomic<long long> allocations{0};
}  // namespace

[[gnu::noinline]] void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

using engine::GameObject;
using engine::Vec3;

struct Showcase {
    engine::Transform* truck = nullptr;
    engine::Transform* camera = nullptr;
};

std::shared_ptr<engine::Mesh> Share(engine::Mesh mesh) {
    return std::make_shared<engine::Mesh>(std::move(mesh));
}

/// Builds the scene in a fresh engine: 1 ground, 1 road, 40 trees of two parts, 30 rocks, a truck of 6 parts,
/// 10 fence posts, a camera, a light and rain: 124 renderers.
Showcase BuildShowcase() {
    engine::Engine::Reset();
    engine::SceneManager::ClearBuild();
    engine::SceneManager::AddToBuild("Showcase", [](engine::Scene&) -> engine::SceneBuild { co_return; });
    engine::SceneManager::LoadScene("Showcase");
    engine::SceneManager::ProcessLoads();
    engine::RenderSettings::Reset();
    engine::RenderSettings::fog = true;
    engine::Screen::width = 1280;
    engine::Screen::height = 720;

    auto add = [](const char* name, const std::shared_ptr<engine::Mesh>& mesh, std::vector<std::shared_ptr<engine::Material>> materials,
                  const Vec3& position, engine::Transform* parent = nullptr) {
        GameObject* object = GameObject::Create(name, parent);
        object->transform->SetLocalPosition(position);
        engine::MeshRenderer* renderer = object->AddComponent<engine::MeshRenderer>();
        renderer->mesh = mesh;
        renderer->materials = std::move(materials);
        return object;
    };

    const auto grass = engine::Material::Textured(engine::Texture::Noise(64, 1, {0.2f, 0.4f, 0.1f, 1}, {0.3f, 0.6f, 0.2f, 1}), {50, 50});
    const auto asphalt = engine::Material::Coloured({0.3f, 0.3f, 0.3f, 1});
    const auto wall = engine::Material::Coloured({0.8f, 0.8f, 0.7f, 1});
    const auto bark = engine::Material::Coloured({0.4f, 0.25f, 0.1f, 1});
    const auto leaves = engine::Material::Coloured({0.1f, 0.5f, 0.15f, 1});
    const auto stone = engine::Material::Coloured({0.5f, 0.5f, 0.5f, 1});
    const auto paint = engine::Material::Coloured({0.9f, 0.2f, 0.1f, 1});

    add("Ground", Share(engine::MeshBuilder::Plane(1000, 1000, 10, 10)), {grass}, {0, 0, 0});
    const engine::Spline path({{0, 0, 0}, {20, 0, 100}, {-30, 0, 220}, {10, 0, 350}});
    add("Road", Share(engine::MeshBuilder::Ribbon(path, 8, 200, 1, 0.4f, [](float t) { return t > 0.1f; })), {asphalt, wall},
        {0, 0.02f, 0});

    const auto trunk = Share(engine::MeshBuilder::Cylinder(0.3f, 3, 10));
    const auto crown = Share(engine::MeshBuilder::Cone(2, 4, 12));
    for (int i = 0; i < 40; ++i) {
        const Vec3 at(static_cast<float>((i % 2) * 2 - 1) * (12.0f + static_cast<float>(i % 5) * 4.0f), 1.5f, static_cast<float>(i) * 9.0f);
        GameObject* tree = add("Tree", trunk, {bark}, at);
        tree->layer = 13;
        add("Crown", crown, {leaves}, {0, 3, 0}, tree->transform)->layer = 13;
    }
    const auto rock = Share(engine::MeshBuilder::Sphere(1, 8, 12));
    for (int i = 0; i < 30; ++i) {
        add("Rock", rock, {stone}, {static_cast<float>(i % 7) * 6.0f - 20.0f, 0.5f, static_cast<float>(i) * 12.0f})->layer = 19;
    }
    const auto post = Share(engine::MeshBuilder::Box({0.2f, 1.2f, 0.2f}));
    for (int i = 0; i < 10; ++i) {
        add("Post", post, {wall}, {6, 0.6f, static_cast<float>(i) * 3.0f});
    }

    GameObject* truck = add("PlayerCar", Share(engine::MeshBuilder::Box({2.4f, 1.2f, 5})), {paint}, {0, 1.2f, 5});
    const auto wheel = Share(engine::MeshBuilder::Cylinder(0.5f, 0.4f, 16));
    for (int i = 0; i < 4; ++i) {
        add("Wheel", wheel, {stone}, {i % 2 == 0 ? -1.3f : 1.3f, -0.6f, i < 2 ? 1.6f : -1.6f}, truck->transform);
    }
    add("Cab", Share(engine::MeshBuilder::Box({2.2f, 1, 1.5f})), {paint}, {0, 1, 1.5f}, truck->transform);

    GameObject* cameraObject = GameObject::Create("Main Camera");
    cameraObject->tag = "MainCamera";
    engine::Camera* camera = cameraObject->AddComponent<engine::Camera>();
    for (int layer : {13, 19, 28}) {
        camera->cullDistances[static_cast<std::size_t>(layer)] = 50;
    }
    GameObject* sun = GameObject::Create("Directional Light");
    sun->transform->SetEulerAngles({50, -30, 0});
    sun->AddComponent<engine::Light>();
    GameObject::Create("rain")->AddComponent<engine::WeatherEffect>(engine::ParticleKind::Rain);
    return {truck->transform, cameraObject->transform};
}

/// Drives the truck down the road and the chase camera after it, so matrices and culling change every frame.
void Drive(const Showcase& scene, int frame) {
    const float z = 5.0f + static_cast<float>(frame % 3000) * 0.1f;
    scene.truck->SetPosition({0, 1.2f, z});
    scene.camera->SetPosition({0, 4, z - 10});
    scene.camera->LookAt({0, 1, z + 5});
}

void BM_ShowcaseFrame(benchmark::State& state) {
    engine::Log::SetEcho(false);
    const Showcase scene = BuildShowcase();
    engine::NullRenderDevice device;
    engine::RenderSystem system(device);
    int frame = 0;
    // A few frames first: containers reach their steady size.
    for (int i = 0; i < 10; ++i) {
        Drive(scene, frame++);
        system.Render();
    }
    const long long before = allocations.load();
    for (auto _ : state) {
        Drive(scene, frame++);
        system.Render();
    }
    state.counters["allocationsPerFrame"] =
        static_cast<double>(allocations.load() - before) / static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["drawCalls"] = device.Stats().drawCalls;
    state.counters["itemsDrawn"] = device.Stats().itemsDrawn;
    state.counters["itemsCulled"] = device.Stats().itemsCulled;
    engine::Engine::Reset();
}
BENCHMARK(BM_ShowcaseFrame)->Unit(benchmark::kMicrosecond);

void BM_ShowcaseFrameWithInterface(benchmark::State& state) {
    engine::Log::SetEcho(false);
    const Showcase scene = BuildShowcase();
    engine::NullRenderDevice device;
    engine::RenderSystem system(device);
    // A level screen's worth of interface: buttons, a timer dial and a few labels.
    system.SetUiPass([](engine::UiDrawList& list, int width, int /*height*/) {
        for (int i = 0; i < 6; ++i) {
            engine::UiRectItem button;
            button.rect = {20.0f + static_cast<float>(i) * 110.0f, 600, 100, 80};
            button.colour = {1, 1, 1, 0.8f};
            list.Add(button);
        }
        engine::UiRectItem timer;
        timer.rect = {static_cast<float>(width) - 120, 20, 100, 100};
        timer.fill = engine::UiFill::RadialClockwise;
        timer.fillAmount = 0.6f;
        list.Add(timer);
        for (const char* text : {"Level 5", "01:23", "Coins 12000"}) {
            engine::UiTextItem label;
            label.text = text;
            label.rect = {20, 20, 300, 40};
            label.size = 28;
            list.Add(label);
        }
    });
    int frame = 0;
    for (auto _ : state) {
        Drive(scene, frame++);
        system.Render();
    }
    state.counters["drawCalls"] = device.Stats().drawCalls;
    engine::Engine::Reset();
}
BENCHMARK(BM_ShowcaseFrameWithInterface)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
