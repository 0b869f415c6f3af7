// Several cameras on one screen: views drawn in depth order, each in its own part of the screen, overlays that
// keep the picture, and rain that shows in the world view.
#include <gtest/gtest.h>

#include "PixelFixture.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/NullRenderDevice.h"
#include "engine/render/WeatherEffect.h"

namespace {

using engine::Vec3;
using rendertest::Describe;
using rendertest::GlTestContext;
using rendertest::Near;

class ViewPixelTest : public rendertest::PixelFixture {
protected:
    // With nothing in front of it, a camera made here fills its part of the screen with its own
    // colour, so one pixel is enough to tell whose view is on top.
    engine::Camera* AddClearingCamera(const std::string& name, const glm::vec4& colour, float depth) {
        engine::Camera* camera = AddCamera({0, 0, 0}, {0, 0, 1}, name);
        camera->clearFlags = engine::ClearMode::Colour;
        camera->backgroundColor = colour;
        camera->depth = depth;
        return camera;
    }
    static constexpr int midX = GlTestContext::width / 2;
    static constexpr int midY = GlTestContext::height / 2;
};

TEST_F(ViewPixelTest, HigherDepthDrawsLastAndSwitchingItOffRevealsTheOther) {
    // The camera that must end up on top is created first, so drawing in order of creation would
    // show green and fail.
    engine::Camera* front = AddClearingCamera("Front", {1, 0, 0, 1}, 5);
    AddClearingCamera("Back", {0, 1, 0, 1}, -1);

    engine::Bitmap frame = Frame();
    EXPECT_TRUE(Near(frame, midX, midY, {1, 0, 0})) << Describe(frame, midX, midY);

    // The frame is taken again after each change. Green shows that the other view had been drawn
    // all along or is drawn now, and that a disabled camera no longer covers it.
    front->SetEnabled(false);
    frame = Frame();
    EXPECT_TRUE(Near(frame, midX, midY, {0, 1, 0})) << Describe(frame, midX, midY);

    // Switched on again first, so that the inactive object is the one thing that can hide this
    // camera in the next frame.
    front->SetEnabled(true);
    front->gameObject->SetActive(false);
    frame = Frame();
    EXPECT_TRUE(Near(frame, midX, midY, {0, 1, 0})) << Describe(frame, midX, midY);
}

TEST_F(ViewPixelTest, CamerasWithScreenRectanglesShareTheScreen) {
    engine::Camera* left = AddClearingCamera("Left", {1, 0, 0, 1}, 0);
    // Left, top or bottom, width and height are fractions of the screen, so this is the half from
    // x = 0 to the middle. Both cameras have depth 0, which does no harm because their halves
    // don't overlap.
    left->rect = {0, 0, 0.5f, 1};
    engine::Camera* right = AddClearingCamera("Right", {0, 0, 1, 1}, 0);
    right->rect = {0.5f, 0, 0.5f, 1};

    const engine::Bitmap frame = Frame();

    // Probes at a quarter and three quarters of the width, the middle of each half. A camera that
    // cleared the whole screen would wipe out the other's colour.
    EXPECT_TRUE(Near(frame, midX / 2, midY, {1, 0, 0})) << Describe(frame, midX / 2, midY);
    EXPECT_TRUE(Near(frame, midX + midX / 2, midY, {0, 0, 1})) << Describe(frame, midX + midX / 2, midY);
}

TEST_F(ViewPixelTest, DepthOnlyOverlayDrawsItsObjectsOverTheViewBelow) {
    AddClearingCamera("World", {0, 0, 1, 1}, 0);
    // The overlay sees only layer 5, where a red box sits in front of it.
    engine::Camera* overlay = AddCamera({0, 0, 0}, {0, 0, 1}, "Overlay");
    // Clears depth but leaves the colours, so the world's blue must survive wherever the overlay
    // draws nothing.
    overlay->clearFlags = engine::ClearMode::DepthOnly;
    overlay->depth = 1;
    // The mask holds one bit per layer; bit 5 alone admits layer 5.
    overlay->cullingMask = 1u << 5;
    engine::GameObject* box = engine::GameObject::Create("Box");
    box->layer = 5;
    box->transform->SetPosition({0, 0, 5});
    auto material = engine::Material::Coloured({1, 0, 0, 1});
    // The scene has no light, so an unlit material is what lets the box show its exact red.
    material->unlit = true;
    box->AddComponent<engine::MeshRenderer>(std::make_shared<engine::Mesh>(engine::MeshBuilder::Box({1, 1, 1})), material);
    // The world camera draws every layer, so it would show the box too; keep it off layer 5 to see the overlay's.
    engine::Camera::AllCameras().front()->cullingMask = ~(1u << 5);

    const engine::Bitmap frame = Frame();

    EXPECT_TRUE(Near(frame, midX, midY, {1, 0, 0})) << Describe(frame, midX, midY);
    // A corner well away from the box: blue here shows that the overlay kept the picture below it.
    EXPECT_TRUE(Near(frame, 5, 5, {0, 0, 1})) << Describe(frame, 5, 5);
}

TEST_F(ViewPixelTest, RainAndSnowShowAroundTheCameraAndGoWithTheirObject) {
    auto litPixels = [](const engine::Bitmap& frame) {
        int lit = 0;
        for (int y = 0; y < frame.Height(); ++y) {
            for (int x = 0; x < frame.Width(); ++x) {
                // The limit is low because drops and flakes may be faint, while the cleared
                // background is fully black and never counts.
                lit += rendertest::Brightness(frame, x, y) > 0.05f ? 1 : 0;
            }
        }
        return lit;
    };
    for (engine::ParticleKind kind : {engine::ParticleKind::Rain, engine::ParticleKind::Snow}) {
        // Starts over for each kind, so that the rain's object and camera are not still there when
        // the snow is counted. The reset takes the old scene with it, so the fixture's pointer has
        // to be set again.
        engine::Engine::Reset();
        scene = &EmptyScene();
        engine::Camera* camera = AddClearingCamera("World", {0, 0, 0, 1}, 0);
        // Far from the origin: the particles' box travels with the camera, wherever it is.
        camera->transform->SetPosition({500, 20, -800});
        engine::GameObject* weather = engine::GameObject::Create(kind == engine::ParticleKind::Rain ? "rain" : "snow");
        weather->AddComponent<engine::WeatherEffect>(kind);

        const int with = litPixels(Frame());
        // Nothing but the weather changes between the two counts, so the lit pixels in the first
        // can come from nowhere else.
        weather->SetActive(false);
        const int without = litPixels(Frame());

        EXPECT_GT(with, 200) << (kind == engine::ParticleKind::Rain ? "rain" : "snow");
        // Exactly 0, as a black background with no weather leaves nothing to light a pixel.
        EXPECT_EQ(without, 0);
    }
}

TEST_F(ViewPixelTest, HeadlessDeviceCountsTheDrawsTheOpenGlDeviceMakes) {
    // Two cameras, boxes in two materials, a road with walls, snow and a bit of interface.
    AddCamera({0, 3, -12}, {0, 0, 0}, "World");
    engine::Camera* overlay = AddCamera({0, 3, -12}, {0, 0, 0}, "Overlay");
    overlay->clearFlags = engine::ClearMode::DepthOnly;
    overlay->depth = 1;
    auto box = std::make_shared<engine::Mesh>(engine::MeshBuilder::Box({1, 1, 1}));
    // Four columns at x = -3, -1, 1 and 3 in three rows at z = 0, 2 and 4; box 5, for example,
    // stands at (-1, 0, 2). Odd and even boxes take different colours but share one mesh.
    for (int i = 0; i < 12; ++i) {
        engine::GameObject* object = engine::GameObject::Create("Box");
        object->transform->SetPosition({static_cast<float>(i % 4) * 2.0f - 3.0f, 0, static_cast<float>(i / 4) * 2.0f});
        object->AddComponent<engine::MeshRenderer>(box, engine::Material::Shared(i % 2 ? glm::vec4(1, 0, 0, 1) : glm::vec4(0, 1, 0, 1)));
    }
    const engine::Spline line({{0, 0, -5}, {0, 0, 40}});
    engine::GameObject* road = engine::GameObject::Create("Road");
    engine::MeshRenderer* renderer = road->AddComponent<engine::MeshRenderer>(
        std::make_shared<engine::Mesh>(engine::MeshBuilder::Ribbon(line, 6, 12, 1, 0.5f, [](float) { return true; })),
        engine::Material::Coloured({0.3f, 0.3f, 0.3f, 1}));
    renderer->materials.push_back(engine::Material::Coloured({1, 1, 1, 0.5f}));
    engine::GameObject::Create("snow")->AddComponent<engine::WeatherEffect>(engine::ParticleKind::Snow);
    // Ignores the screen size it is given, so both devices receive the same button and label
    // whatever size they report.
    auto ui = [](engine::UiDrawList& list, int, int) {
        engine::UiRectItem button;
        button.rect = {10, 10, 60, 30};
        list.Add(button);
        engine::UiTextItem label;
        label.text = "Go";
        label.rect = button.rect;
        list.Add(label);
    };
    system->SetUiPass(ui);
    // The picture itself is not looked at; the frame is drawn for the counts it leaves in the
    // device.
    Frame();

    engine::NullRenderDevice headless;
    // A second render system over the same scene. No object is changed between the two renders, so
    // any difference in the counts comes from the devices or from how they are driven.
    engine::RenderSystem headlessSystem(headless);
    headlessSystem.SetUiPass(ui);
    headlessSystem.Render();

    const engine::RenderStats& gl = device->Stats();
    const engine::RenderStats& counted = headless.Stats();
    // Guards the comparisons below, which would also hold if neither device had drawn a thing.
    EXPECT_GT(gl.drawCalls, 5);
    EXPECT_EQ(counted.drawCalls, gl.drawCalls);
    EXPECT_EQ(counted.triangles, gl.triangles);
    EXPECT_EQ(counted.uiDrawCalls, gl.uiDrawCalls);
    // Drawn and culled items are compared separately, so both systems must agree on what is out of
    // view and not just on the total.
    EXPECT_EQ(counted.itemsDrawn, gl.itemsDrawn);
    EXPECT_EQ(counted.itemsCulled, gl.itemsCulled);
    EXPECT_EQ(counted.views, gl.views);
}

}  // namespace
