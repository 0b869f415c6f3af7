/*
 * Builds a demonstration scene in two stages: first the 3D world, then a canvas of sample widgets.
 * The world stage resets the global render settings, sets fog and sky, and then adds the camera
 * with rain, the sun, the ground, a road and a set of simple props. The interface stage adds one
 * widget for each effect on show, and the effect components do the moving afterwards. Nothing here
 * keeps a pointer once the build is done; the scene's objects hold the parts.
 */
#include "game/scenes/ShowcaseScene.h"

#include <memory>

#include "engine/audio/AudioListener.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Texture.h"
#include "engine/render/WeatherEffect.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "game/scenes/UiKit.h"
#include "game/ui/ArrowPanelAnimation.h"
#include "game/ui/ButtonAnimation.h"
#include "game/ui/MoveEffectHandler.h"
#include "game/ui/PingPongEffect.h"

using namespace engine;

namespace game {

namespace {

// Makes one visible object from a mesh and a material. Both are shared pointers, so a caller may
// pass the same pair to many objects, as the crates do, or let the object hold the only copy.
GameObject* Solid(Scene& scene, const std::string& name, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material,
                  Vec3 position, Vec3 euler = Vec3(0)) {
    GameObject* object = scene.CreateObject(name);
    object->transform->SetLocalPosition(position);
    object->transform->SetLocalEulerAngles(euler);
    object->AddComponent<MeshRenderer>(std::move(mesh), std::move(material));
    return object;
}

void BuildWorld(Scene& scene) {
    // Render settings are global and outlast a scene, so they are reset before this scene sets its
    // own. Calling it later would wipe out the fog and sky below.
    RenderSettings::Reset();
    RenderSettings::fog = true;
    RenderSettings::fogColor = {0.78f, 0.76f, 0.70f, 1};  // a warm haze, apart from the sky
    RenderSettings::fogStartDistance = 25;
    RenderSettings::fogEndDistance = 150;
    Sky sky;
    sky.top = {0.12f, 0.30f, 0.72f};
    sky.horizon = {0.66f, 0.80f, 0.97f};
    RenderSettings::skybox = Material::Skybox(sky, "ShowcaseSky");

    GameObject* camera = scene.CreateObject("Main Camera");
    camera->tag = "MainCamera";
    camera->transform->SetLocalPosition({0, 4.5f, -16});
    camera->transform->SetLocalEulerAngles({8, 0, 0});
    auto* cam = camera->AddComponent<Camera>();
    cam->clearFlags = ClearMode::Sky;
    // Well past the fog's end at 150, so distant geometry has faded into the haze before the far
    // plane cuts it off.
    cam->farClipPlane = 400;
    camera->AddComponent<AudioListener>();
    camera->AddComponent<WeatherEffect>(ParticleKind::Rain)->settings.count = 3000;

    GameObject* sun = scene.CreateObject("Directional Light");
    sun->transform->SetLocalEulerAngles({50, -35, 0});
    auto* light = sun->AddComponent<Light>();
    light->color = {1.0f, 0.95f, 0.85f, 1};
    light->intensity = 1.1f;

    auto grass = Material::Textured(Texture::Checker(64, 8, {0.30f, 0.55f, 0.22f, 1}, {0.26f, 0.49f, 0.19f, 1}), {60, 60});
    Solid(scene, "Ground", std::make_shared<Mesh>(MeshBuilder::Plane(600, 600, 1, 1)), grass, {0, 0, 150});

    // The points lie 0.02 above the ground at height 0, so that the road and the grass do not
    // fight for the same depth.
    Spline centreLine({{-6, 0.02f, -6}, {-3, 0.02f, 20}, {8, 0.02f, 45}, {2, 0.02f, 80}, {-12, 0.02f, 120}, {-4, 0.02f, 170}});
    auto road = std::make_shared<Mesh>(
        MeshBuilder::Ribbon(centreLine, 8, 120, 0.8f, 0.4f, [](float t) { return t > 0.15f && t < 0.55f; }));
    GameObject* roadObject = Solid(scene, "Road", road,
                                   Material::Textured(Texture::Noise(64, 7, {0.18f, 0.18f, 0.2f, 1}, {0.3f, 0.3f, 0.32f, 1})), {0, 0, 0});
    // Added after the surface material that Solid set, so it takes the second slot in the
    // renderer's list.
    roadObject->GetComponent<MeshRenderer>()->materials.push_back(Material::Coloured({0.75f, 0.72f, 0.66f, 1}));

    // Crates of the same mesh and material draw as one instanced batch.
    auto crate = std::make_shared<Mesh>(MeshBuilder::Box({1.4f, 1.4f, 1.4f}));
    auto wood = Material::Textured(Texture::Checker(32, 4, {0.62f, 0.42f, 0.2f, 1}, {0.52f, 0.34f, 0.15f, 1}));
    // Two rows of three: i % 3 picks the column and i / 3, a whole-number division, the row. Crate
    // 4 lands at x 7.1, y 2.1, z 4 and is turned by 48 degrees. The base height 0.7 is half a
    // crate, so the lower row rests on the ground and the upper row, 1.4 higher, rests on the
    // lower.
    for (int i = 0; i < 6; ++i)
        Solid(scene, "Crate", crate, wood, {5.5f + (i % 3) * 1.6f, 0.7f + (i / 3) * 1.4f, 4 + (i % 2) * 0.3f}, {0, i * 12.0f, 0});
    auto barrel = std::make_shared<Mesh>(MeshBuilder::Cylinder(0.6f, 1.5f, 20));
    // Height 0.75 is half of the barrel's 1.5, which stands it on the ground. The three are at x
    // -7.5, -6.1 and -4.7.
    for (int i = 0; i < 3; ++i) Solid(scene, "Barrel", barrel, Material::Coloured({0.75f, 0.15f, 0.12f, 1}), {-7.5f + i * 1.4f, 0.75f, 6});
    auto cone = std::make_shared<Mesh>(MeshBuilder::Cone(0.35f, 0.9f, 16));
    // Five cones in a row across the front, from x -2.5 to 2.3 in steps of 1.2, each raised by
    // half its height of 0.9.
    for (int i = 0; i < 5; ++i) Solid(scene, "Cone", cone, Material::Coloured({1.0f, 0.5f, 0.05f, 1}), {-2.5f + i * 1.2f, 0.45f, 2});
    Solid(scene, "Boulder", std::make_shared<Mesh>(MeshBuilder::Sphere(2.2f, 12, 18)), Material::Coloured({0.5f, 0.48f, 0.45f, 1}),
          {-14, 1.6f, 30});

    // A sign whose arrows scroll along it.
    auto arrows = Material::Textured(Texture::Checker(64, 4, {1, 0.85f, 0.1f, 1}, {0.1f, 0.1f, 0.1f, 1}), {4, 1});
    GameObject* sign = Solid(scene, "ArrowSign", std::make_shared<Mesh>(MeshBuilder::Box({6, 1.2f, 0.2f})), arrows, {0, 3.2f, 12});
    auto* scroll = sign->AddComponent<ArrowPanelAnimation>();
    scroll->AnimationSpeed = 0.6f;
}

void BuildInterface(Scene& scene) {
    GameObject* canvas = ui::MakeCanvas(scene, "ShowcaseCanvas", 0);
    Transform* root = canvas->transform;
    Text* title = ui::MakeText(root, "Title", "Dino Haul showcase", 44, {0, 1}, {250, -50}, {460, 60});
    title->alignment = TextAnchor::MiddleLeft;

    Image* back = ui::MakePanel(root, "RadialBack", {0, 0}, {110, 110}, {160, 160}, {0.1f, 0.1f, 0.12f, 0.6f});
    // A child of the dark square and 20 smaller each way, which leaves a rim of 10 around it.
    Image* radial = ui::MakePanel(back->transform, "RadialFill", {0.5f, 0.5f}, {0, 0}, {140, 140}, {0.2f, 0.85f, 0.35f, 1});
    radial->type = Image::Type::Filled;
    radial->fillMethod = Image::FillMethod::Radial360;
    radial->fillOrigin = 0;
    // Fills 65% of the full circle, which is 234 degrees.
    radial->SetFillAmount(0.65f);

    Button* hold = ui::MakeButton(root, "HoldMeBtn", "Hold me", {0.5f, 0}, {0, 90}, {280, 96}, ui::Colors::button);
    hold->gameObject->AddComponent<ButtonAnimation>();

    Image* coin = ui::MakePanel(root, "PulsingCoin", {1, 1}, {-90, -80}, {90, 90}, ui::Colors::accent);
    coin->gameObject->AddComponent<PingPongEffect>();

    Image* panel = ui::MakePanel(root, "SlidingPanel", {1, 0.5f}, {-200, 0}, {340, 240}, ui::Colors::panel);
    ui::MakeText(panel->transform, "PanelText", "Slides in", 34, {0.5f, 0.5f}, {0, 0}, {300, 60});
    // The effect goes on the panel, so the text inside, as its child, travels with it.
    auto* slide = panel->gameObject->AddComponent<MoveEffectHandler>();
    slide->_moveMode = MoveEffectHandler::eMOVE_MODE::Right;
    slide->moveTime = 1.2f;
    slide->moveDelay = 0.3f;
}

}  // namespace

// A coroutine: it holds only a reference to the scene, which must therefore stay alive until the
// build has run to its end.
SceneBuild BuildShowcaseScene(Scene& scene) {
    BuildWorld(scene);
    // Hands control back to whoever runs the build between the two stages, so the world exists
    // before the interface is begun.
    co_yield 0.7f;
    BuildInterface(scene);
}

}  // namespace game
