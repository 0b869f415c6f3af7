// The render system gathering a frame from the scene, headless: which cameras draw and in what order, what
// their renderers cost in draw calls, and how lights, fog, sky, weather and the interface pass reach the device.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/NullRenderDevice.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/WeatherEffect.h"
#include "tests/support/EngineFixture.h"

namespace {

using engine::GameObject;
using engine::Vec3;

// Each test builds a small scene with AddCamera and AddBox, calls Frame to render it once, then
// reads what the null device recorded. The system is not registered with the engine by the
// fixture, so apart from the test that registers it, nothing is drawn until Frame is called.
class RenderSystemTest : public testsupport::EngineFixture {
protected:
    // Render settings are static and outlive a test, so they are reset on both sides: here so that
    // a test starts from the defaults, and in TearDown so that fog or a missing sky does not leak
    // into other suites.
    void SetUp() override {
        EngineFixture::SetUp();
        engine::RenderSettings::Reset();
        EmptyScene();
    }
    void TearDown() override {
        engine::RenderSettings::Reset();
        EngineFixture::TearDown();
    }

    engine::Camera* AddCamera(const std::string& name, const Vec3& position, float depth = 0) {
        GameObject* object = GameObject::Create(name);
        object->transform->SetPosition(position);
        engine::Camera* camera = object->AddComponent<engine::Camera>();
        camera->depth = depth;
        return camera;
    }
    // Boxes added without a material share the fixture's one mesh and one red material, which is
    // what lets the draw call test expect them in a single batch.
    engine::MeshRenderer* AddBox(const Vec3& position, std::shared_ptr<engine::Material> material = nullptr) {
        GameObject* object = GameObject::Create("Box");
        object->transform->SetPosition(position);
        return object->AddComponent<engine::MeshRenderer>(box, material ? material : red);
    }
    void Frame() { system.Render(); }

    // The device must stay declared above the system: members are built in this order and
    // destroyed in reverse, and the system is constructed from the device.
    engine::NullRenderDevice device;
    engine::RenderSystem system{device};
    std::shared_ptr<engine::Mesh> box = std::make_shared<engine::Mesh>(engine::MeshBuilder::Box({1, 1, 1}));
    std::shared_ptr<engine::Material> red = engine::Material::Coloured({1, 0, 0, 1});
};

// The steps are cumulative, each starting from the state the one before it left, so their order
// matters. With one camera and one box, the expected number of views is also the expected number
// of items drawn.
TEST_F(RenderSystemTest, CameraDrawsOnlyWhileItAndItsObjectAreOn) {
    engine::Camera* camera = AddCamera("Main Camera", {0, 0, -10});
    AddBox({0, 0, 0});

    struct Step {
        const char* what;
        std::function<void()> act;
        int views;
    };
    const Step steps[] = {
        {"camera on", [] {}, 1},
        {"component off", [&] { camera->SetEnabled(false); }, 0},
        {"component on", [&] { camera->SetEnabled(true); }, 1},
        {"object hidden", [&] { camera->gameObject->SetActive(false); }, 0},
        {"object shown", [&] { camera->gameObject->SetActive(true); }, 1},
    };
    for (const Step& step : steps) {
        step.act();
        Frame();
        EXPECT_EQ(device.Stats().views, step.views) << step.what;
        EXPECT_EQ(device.Stats().itemsDrawn, step.views) << step.what;
    }
}

// The cameras are created in the order 2, -1, 0, 5, so creation order cannot pass for depth order.
// Each one's z position equals its depth, so the position check shows that a view carries its own
// camera's data and not just a sorted depth.
TEST_F(RenderSystemTest, CamerasDrawLowestDepthFirst) {
    AddCamera("Chase", {0, 0, 2}, 2);
    AddCamera("Sky", {0, 0, -1}, -1);
    AddCamera("Intro", {0, 0, 0}, 0);
    AddCamera("Cockpit", {0, 0, 5}, 5);

    Frame();

    ASSERT_EQ(device.DrawnViews().size(), 4u);
    const float expected[] = {-1, 0, 2, 5};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(device.DrawnViews()[i].depth, expected[i]);
        EXPECT_EQ(device.DrawnViews()[i].cameraPosition.z, expected[i]);
    }
}

// The tag decides, not the depth or the order of creation: the untagged camera is older and has
// the lower depth, yet is never returned. With the tagged camera disabled the answer is null
// rather than a fallback to the other one.
TEST_F(RenderSystemTest, MainCameraIsTheEnabledOneTaggedSo) {
    engine::Camera* other = AddCamera("Other", {0, 0, 0}, -5);
    EXPECT_EQ(engine::Camera::Main(), nullptr);
    engine::Camera* main = AddCamera("Main", {0, 0, 0}, 0);
    main->gameObject->tag = "MainCamera";
    EXPECT_EQ(engine::Camera::Main(), main);
    main->SetEnabled(false);
    EXPECT_EQ(engine::Camera::Main(), nullptr);
    EXPECT_EQ(engine::Camera::AllCameras(), std::vector<engine::Camera*>{other});
}

TEST_F(RenderSystemTest, WorldPointsMapToScreenPixelsFromTheBottomLeft) {
    // The screen size is static, so it is put back at the end. The checks in between are EXPECTs,
    // which do not leave the function on failure, so the restoring lines are still reached.
    const int savedWidth = engine::Screen::width;
    const int savedHeight = engine::Screen::height;
    engine::Screen::width = 800;
    engine::Screen::height = 600;
    engine::Camera* camera = AddCamera("Camera", {0, 0, -10});
    camera->fieldOfView = 90;  // the view spans 10 m either way at 10 m
    struct Case {
        Vec3 world;
        Vec3 expected;  ///< px, px, m
    };
    // The z result is the distance along the view direction, not from the origin: with the camera
    // at z = -10, a point at z = 10 gives 20, and one at z = -20 gives -10, the negative sign
    // marking it as behind the camera. For the third case, x is 400 - 0.75 * 400 = 100.
    const Case cases[] = {
        {{0, 0, 0}, {400, 300, 10}},
        {{0, 10, 0}, {400, 600, 10}},
        {{-10, 0, 0}, {100, 300, 10}},  // the half-width at 10 m is 13.3 m on a 4:3 screen: 10 m is 0.75 of it
        {{0, 0, 10}, {400, 300, 20}},
        {{0, 0, -20}, {400, 300, -10}},
    };
    for (const Case& c : cases) {
        const Vec3 screen = camera->WorldToScreenPoint(c.world);
        EXPECT_NEAR(screen.x, c.expected.x, 0.01f);
        EXPECT_NEAR(screen.y, c.expected.y, 0.01f);
        EXPECT_NEAR(screen.z, c.expected.z, 1e-4f);
    }
    camera->rect = {0.5f, 0, 0.5f, 1};  // the right half: aspect 400 x 600
    // The result is in pixels of the whole screen, not of the camera's rectangle: the right half
    // starts at 400 and is 400 wide, so its centre is 400 + 200 = 600.
    const Vec3 centre = camera->WorldToScreenPoint({0, 0, 0});
    EXPECT_NEAR(centre.x, 600, 0.01f);
    EXPECT_NEAR(centre.y, 300, 0.01f);
    engine::Screen::width = savedWidth;
    engine::Screen::height = savedHeight;
}

TEST_F(RenderSystemTest, DrawCallsCountBatchesNotObjects) {
    AddCamera("Camera", {0, 2, -20});
    for (int i = 0; i < 30; ++i) {
        AddBox({static_cast<float>(i % 6) - 3.0f, 0, static_cast<float>(i / 6)});
    }
    auto green = engine::Material::Coloured({0, 1, 0, 1});
    for (int i = 0; i < 5; ++i) {
        AddBox({static_cast<float>(i) - 2.0f, 3, 0}, green);
    }

    Frame();

    // Sky, then one instanced draw per material.
    EXPECT_EQ(device.Stats().drawCalls, 3);
    // The sky costs a draw call but is not an item, so only the 30 red and 5 green boxes count
    // here.
    EXPECT_EQ(device.Stats().itemsDrawn, 35);
    // A box has 6 faces of 2 triangles each, 12 in all, and the sky adds a single triangle: 1 +
    // 420 = 421.
    EXPECT_EQ(device.Stats().triangles, 1 + 35 * 12);
}

TEST_F(RenderSystemTest, MaterialSlotsDrawTheirSubmeshesAndMissingSlotsDrawNothing) {
    AddCamera("Camera", {0, 5, -10});
    const engine::Spline line({{0, 0, 0}, {0, 0, 40}});
    auto road = std::make_shared<engine::Mesh>(engine::MeshBuilder::Ribbon(line, 6, 10, 1, 0.5f, [](float) { return true; }));
    GameObject* object = GameObject::Create("RoadObj");
    engine::MeshRenderer* renderer = object->AddComponent<engine::MeshRenderer>(road, red);

    struct Case {
        std::vector<std::shared_ptr<engine::Material>> slots;
        int drawCalls;  ///< sky included
    };
    auto wall = engine::Material::Coloured({1, 1, 0, 1});
    // The ribbon has two submeshes to draw, so two filled slots give sky + 2 = 3 calls. A third
    // slot has no submesh to go with and adds nothing, while a null or absent slot leaves its
    // submesh undrawn.
    const Case cases[] = {
        {{red}, 2},
        {{red, wall}, 3},
        {{red, nullptr}, 2},
        {{red, wall, wall}, 3},
        {{}, 1},
    };
    for (const Case& c : cases) {
        renderer->materials = c.slots;
        Frame();
        EXPECT_EQ(device.Stats().drawCalls, c.drawCalls) << c.slots.size() << " slots";
    }
    // The last case left the slot list empty, so this checks that asking for the material of a
    // renderer without slots gives null, and the next lines that setting one then creates the
    // first slot.
    EXPECT_EQ(renderer->material(), nullptr);
    renderer->SetMaterial(wall);
    EXPECT_EQ(renderer->materials.size(), 1u);
    EXPECT_EQ(renderer->material(), wall);
}

TEST_F(RenderSystemTest, RenderersLeaveWithTheirObjectAndTheirScene) {
    AddCamera("Camera", {0, 0, -10});
    engine::MeshRenderer* first = AddBox({0, 0, 0});
    AddBox({1, 0, 0});
    Frame();
    EXPECT_EQ(device.Stats().itemsDrawn, 2);

    engine::Destroy(first->gameObject);
    // The engine is stepped between the Destroy call and the next count, so that the destruction
    // has been carried out by then. Stepping does not render here, hence the separate Frame.
    testsupport::StepFrames(1);
    Frame();
    EXPECT_EQ(device.Stats().itemsDrawn, 1);

    EmptyScene("Next");
    Frame();
    EXPECT_EQ(device.Stats().views, 0);
    EXPECT_EQ(device.Stats().itemsDrawn, 0);
    // The camera left with the old scene too, so zero items drawn would hold even if a renderer
    // had stayed behind. The list of renderers is what shows that none did.
    EXPECT_TRUE(engine::MeshRenderer::AllRenderers().empty());
}

TEST_F(RenderSystemTest, MovedObjectIsDrawnWhereItIsNow) {
    AddCamera("Camera", {0, 0, -10});
    // This local hides the fixture's mesh of the same name.
    engine::MeshRenderer* box = AddBox({0, 0, 0});
    Frame();
    EXPECT_EQ(device.Stats().itemsDrawn, 1);
    box->transform->SetPosition({0, 0, -50});  // behind the camera now
    Frame();
    EXPECT_EQ(device.Stats().itemsDrawn, 0);
    EXPECT_EQ(device.Stats().itemsCulled, 1);
}

TEST_F(RenderSystemTest, CullingFollowsTheParentTheMeshAndTheMeshData) {
    // Bounds are kept between frames: each way they can go stale must be seen.
    AddCamera("Camera", {0, 0, -10});
    GameObject* holder = GameObject::Create("Holder");
    engine::MeshRenderer* box = AddBox({0, 0, 0});
    box->transform->SetParent(holder->transform);
    Frame();
    ASSERT_EQ(device.Stats().itemsDrawn, 1);
    holder->transform->SetPosition({0, 0, -50});  // the parent carries the box behind the camera
    Frame();
    EXPECT_EQ(device.Stats().itemsCulled, 1) << "parent moved";
    // Bringing the parent back, and seeing the box drawn again, ensures that the next cull can
    // only come from the swapped mesh.
    holder->transform->SetPosition({0, 0, 0});
    Frame();
    ASSERT_EQ(device.Stats().itemsDrawn, 1);
    auto far = std::make_shared<engine::Mesh>(engine::MeshBuilder::Box({1, 1, 1}));
    std::vector<engine::Vertex> vertices = far->Vertices();
    for (engine::Vertex& v : vertices) v.position.z -= 60;  // behind the camera, same object
    far->SetVertices(vertices);
    box->mesh = far;
    Frame();
    EXPECT_EQ(device.Stats().itemsCulled, 1) << "other mesh";
    // The renderer keeps the same mesh pointer this time and only the vertices change, so bounds
    // refreshed only when the pointer changes would leave the box culled.
    for (engine::Vertex& v : vertices) v.position.z += 60;
    far->SetVertices(vertices);
    Frame();
    EXPECT_EQ(device.Stats().itemsDrawn, 1) << "same mesh, data changed";
}

TEST_F(RenderSystemTest, MainCameraLayerCullDistancesHideFarObjectsOfThoseLayers) {
    engine::Camera* camera = AddCamera("Main", {0, 0, 0});
    camera->transform->SetRotation(engine::Math::Euler(0, 0, 0));
    for (int layer : {13, 19, 28}) {
        camera->cullDistances[static_cast<std::size_t>(layer)] = 50;
    }
    // Every layer gets a box at 30 m, inside the 50 m limit, and one at 80 m, beyond it. Of the 8
    // boxes, 4 near ones and the far one on layer 0, whose distance is left at its default, are
    // drawn, and 3 are culled.
    for (int layer : {13, 19, 28, 0}) {
        AddBox({0, 0, 30})->gameObject->layer = layer;
        AddBox({0, 0, 80})->gameObject->layer = layer;
    }
    Frame();
    // Near boxes on every layer, and the far one on layer 0 only.
    EXPECT_EQ(device.Stats().itemsDrawn, 5);
    EXPECT_EQ(device.Stats().itemsCulled, 3);
}

TEST_F(RenderSystemTest, SettingsAndTheFirstLightReachTheDevice) {
    AddCamera("Camera", {0, 0, 0});
    GameObject* sun = GameObject::Create("Sun");
    sun->transform->SetRotation(engine::Math::Euler(90, 0, 0));  // shining straight down
    engine::Light* light = sun->AddComponent<engine::Light>();
    light->color = {203 / 255.0f, 161 / 255.0f, 54 / 255.0f, 225 / 255.0f};
    light->intensity = 0.8f;
    engine::RenderSettings::fog = true;
    engine::RenderSettings::fogColor = light->color;
    engine::RenderSettings::fogStartDistance = 5;
    engine::RenderSettings::fogEndDistance = 120;
    engine::RenderSettings::ambientLight = {0.1f, 0.2f, 0.3f, 1};

    Frame();

    const engine::Environment& e = device.LastEnvironment();
    EXPECT_TRUE(e.fog.enabled);
    EXPECT_EQ(e.fog.colour, Vec3(light->color));
    EXPECT_EQ(e.fog.start, 5);
    EXPECT_EQ(e.fog.end, 120);
    EXPECT_EQ(e.ambient, Vec3(0.1f, 0.2f, 0.3f));
    // The colour's alpha of 225 / 255 is dropped on the way to the device, so the comparison is
    // made on three components.
    EXPECT_EQ(e.light.colour, Vec3(light->color));
    EXPECT_FLOAT_EQ(e.light.intensity, 0.8f);
    EXPECT_NEAR(e.light.direction.y, -1.0f, 1e-5f);

    light->SetEnabled(false);
    Frame();
    // A scene whose only light is disabled reports an intensity of zero, so no light from the
    // previous frame lingers.
    EXPECT_EQ(device.LastEnvironment().light.intensity, 0.0f);
}

TEST_F(RenderSystemTest, SkyCamerasClearToTheirColourWhenTheSceneHasNoSky) {
    engine::Camera* camera = AddCamera("Camera", {0, 0, 0});
    // Set before the first frame to show that the background colour does not matter while there is
    // a sky; it takes over once the skybox is null.
    camera->backgroundColor = {0.1f, 0.2f, 0.3f, 1};
    Frame();
    EXPECT_EQ(device.DrawnViews().at(0).clearMode, engine::ClearMode::Sky);

    engine::Sky snow;
    snow.top = {0.8f, 0.8f, 0.9f};
    engine::RenderSettings::skybox = engine::Material::Skybox(snow, "Snow_Skybox");
    Frame();
    EXPECT_EQ(device.LastEnvironment().sky.top, snow.top);

    engine::RenderSettings::skybox = nullptr;
    Frame();
    EXPECT_EQ(device.DrawnViews().at(0).clearMode, engine::ClearMode::Colour);
    EXPECT_EQ(device.DrawnViews().at(0).clearColour, camera->backgroundColor);
}

TEST_F(RenderSystemTest, WeatherDrawsInWorldViewsWhileSwitchedOn) {
    AddCamera("World", {0, 0, 0}, 0);
    engine::Camera* overlay = AddCamera("Cockpit", {0, 0, 0}, 1);
    overlay->clearFlags = engine::ClearMode::DepthOnly;
    GameObject* snow = GameObject::Create("snow");
    snow->AddComponent<engine::WeatherEffect>(engine::ParticleKind::Snow);
    GameObject* rain = GameObject::Create("rain");
    rain->AddComponent<engine::WeatherEffect>(engine::ParticleKind::Rain);
    rain->SetActive(false);

    Frame();
    // A single entry proves two things at once: the depth-only cockpit view gets no weather, and
    // neither does the hidden rain object. It is an ASSERT because the next line indexes the list.
    ASSERT_EQ(device.DrawnParticles().size(), 1u);
    EXPECT_EQ(device.DrawnParticles()[0].kind, engine::ParticleKind::Snow);

    snow->SetActive(false);
    rain->SetActive(true);
    Frame();
    ASSERT_EQ(device.DrawnParticles().size(), 1u);
    EXPECT_EQ(device.DrawnParticles()[0].kind, engine::ParticleKind::Rain);
}

TEST_F(RenderSystemTest, InterfacePassRunsAfterTheViewsWithTheScreenSize) {
    AddCamera("Camera", {0, 0, 0});
    const int savedWidth = engine::Screen::width;
    const int savedHeight = engine::Screen::height;
    engine::Screen::width = 800;
    engine::Screen::height = 480;
    int calls = 0;
    system.SetUiPass([&](engine::UiDrawList& list, int width, int height) {
        ++calls;
        EXPECT_EQ(width, 800);
        EXPECT_EQ(height, 480);
        // This holds on the second frame as well, so the device's list of views starts afresh each
        // frame instead of growing to 2.
        EXPECT_EQ(device.DrawnViews().size(), 1u);  // the world is already drawn
        engine::UiRectItem panel;
        panel.rect = {10, 10, 100, 50};
        list.Add(panel);
        engine::UiTextItem label;
        label.text = "Play";
        label.rect = {10, 10, 100, 50};
        list.Add(label);
    });

    Frame();
    Frame();

    // Without this count, the checks inside the pass would go unnoticed if it were never called.
    EXPECT_EQ(calls, 2);
    // Plain rectangles and glyphs share the atlas: one draw for both.
    EXPECT_EQ(device.Stats().uiDrawCalls, 1);
    EXPECT_EQ(device.FramesEnded(), 2);
    engine::Screen::width = savedWidth;
    engine::Screen::height = savedHeight;
}

TEST_F(RenderSystemTest, RunsAsPartOfTheEngineFrame) {
    AddCamera("Camera", {0, 0, -10});
    AddBox({0, 0, 0});
    // The engine is handed the address of a fixture member, so the system must be removed again
    // before the test ends and that member is destroyed.
    engine::Engine::AddSystem(&system);
    testsupport::StepFrames(3);
    engine::Engine::RemoveSystem(&system);
    EXPECT_EQ(device.FramesEnded(), 3);
    // The statistics cover the latest frame only: 1 after three frames, not 3, whereas FramesEnded
    // adds up.
    EXPECT_EQ(device.Stats().itemsDrawn, 1);
}

TEST_F(RenderSystemTest, ADeviceNobodyReadsGetsNoDrawingWork) {
    AddCamera("Camera", {0, 0, -10});
    AddBox({0, 0, 0});
    int painted = 0;
    system.SetUiPass([&](engine::UiDrawList&, int, int) { ++painted; });
    device.SetCounting(false);
    Frame();
    EXPECT_EQ(device.FramesEnded(), 1);
    EXPECT_EQ(device.Stats().views, 0);
    EXPECT_EQ(device.Stats().drawCalls, 0);
    // The system's own list is empty too, so the views were not even gathered, rather than
    // gathered and then ignored by the device. The frame is still ended, as the count of 1 shows.
    EXPECT_TRUE(system.Views().empty());
    EXPECT_EQ(painted, 0) << "the interface is not painted";

    // A reader turns up (a test counting draws, a screenshot): the next frame is drawn whole.
    device.SetCounting(true);
    Frame();
    EXPECT_EQ(device.Stats().itemsDrawn, 1);
    EXPECT_EQ(painted, 1);
}

}  // namespace
