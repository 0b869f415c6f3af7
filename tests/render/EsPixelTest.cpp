// The same device on an OpenGL ES 3.0 context, as a phone would give it: it builds its shaders there and draws
// sky, fog, a lit box, rain and interface the same way.
#include <gtest/gtest.h>

#include "PixelFixture.h"
#include "engine/render/Light.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/WeatherEffect.h"

namespace {

using rendertest::Describe;
using rendertest::GlTestContext;
using rendertest::Near;

// Renders two scenes through the shared pixel fixture on the OpenGL ES context and checks single
// pixels or counts bright ones. Overriding Context() is what moves the fixture to ES; the scenes
// and probes do not depend on it. Fetching a context also makes it current, so the base teardown
// runs first, while ES is still current, and the desktop context is fetched last.
class EsPixelTest : public rendertest::PixelFixture {
protected:
    GlTestContext& Context() override { return GlTestContext::GetEs(); }
    void TearDown() override {
        rendertest::PixelFixture::TearDown();
        GlTestContext::Get();  // later tests expect the desktop context current
    }
};

TEST_F(EsPixelTest, DrawsSkyFogLitBoxAndInterface) {
    // The pixel checks below could pass on the desktop context too, so this makes sure the device
    // really runs on ES.
    EXPECT_NE(device->Description().find("ES"), std::string::npos) << device->Description();
    engine::Sky sky;
    sky.horizon = {0.9f, 0.8f, 0.6f};
    engine::RenderSettings::skybox = engine::Material::Skybox(sky);
    engine::RenderSettings::fog = true;
    engine::RenderSettings::fogColor = {0.9f, 0.4f, 0.1f, 1};
    engine::RenderSettings::fogStartDistance = 10;
    engine::RenderSettings::fogEndDistance = 60;
    engine::RenderSettings::ambientLight = {0.2f, 0.2f, 0.2f, 1};

    engine::GameObject* sun = engine::GameObject::Create("Sun");
    sun->transform->LookAt({0, 0, 1});  // shining along +z, full on the box's near face
    sun->AddComponent<engine::Light>()->color = {1, 1, 1, 1};
    engine::GameObject* ground = engine::GameObject::Create("Ground");
    auto grass = engine::Material::Coloured({0.2f, 0.6f, 0.2f, 1});
    // Unlit, so the near ground shows exactly this colour whatever the sun and ambient light are;
    // fog still applies to it.
    grass->unlit = true;
    ground->AddComponent<engine::MeshRenderer>(std::make_shared<engine::Mesh>(engine::MeshBuilder::Plane(2000, 2000, 1, 1)), grass);
    engine::GameObject* box = engine::GameObject::Create("Box");
    box->transform->SetPosition({-1, 1, 6});
    box->AddComponent<engine::MeshRenderer>(std::make_shared<engine::Mesh>(engine::MeshBuilder::Box({1, 1, 1})),
                                            engine::Material::Coloured({1, 1, 1, 1}));
    engine::Camera* camera = AddCamera({0, 2, 0}, {0, 2, 10});
    system->SetUiPass([](engine::UiDrawList& list, int, int) {
        engine::UiRectItem badge;
        badge.rect = {10, 10, 30, 30};
        badge.colour = {0, 0, 1, 1};
        list.Add(badge);
    });

    const engine::Bitmap frame = Frame();

    // Column 220 is clear of the box. The level camera puts the horizon at mid-height, so row 119
    // is just above it and must show the sky's horizon colour, while row 123 is ground beyond the
    // 60 m fog end and must be pure fog colour. The bottom row is ground nearer than the 10 m fog
    // start, so it keeps the grass colour.
    const int x = GlTestContext::width / 2 + 60;
    EXPECT_TRUE(Near(frame, x, GlTestContext::height / 2 - 1, sky.horizon, 4.0f / 255.0f)) << Describe(frame, x, 119);
    EXPECT_TRUE(Near(frame, x, GlTestContext::height / 2 + 3, {0.9f, 0.4f, 0.1f})) << Describe(frame, x, 123);
    EXPECT_TRUE(Near(frame, x, GlTestContext::height - 1, {0.2f, 0.6f, 0.2f})) << Describe(frame, x, 239);
    // The 1 m box centred on z = 6 has its near face at z = 5.5, where full sun plus 0.2 ambient
    // saturates to white. Its x = -0.5 side is edge-on to the sun and gets only the ambient 0.2.
    const glm::ivec2 lit = PixelOf(*camera, {-1, 1, 5.5f});
    const glm::ivec2 side = PixelOf(*camera, {-0.5f, 1, 6});
    EXPECT_TRUE(Near(frame, lit.x, lit.y, {1, 1, 1})) << Describe(frame, lit.x, lit.y);
    EXPECT_TRUE(Near(frame, side.x, side.y, {0.2f, 0.2f, 0.2f})) << Describe(frame, side.x, side.y);
    EXPECT_TRUE(Near(frame, 25, 25, {0, 0, 1})) << Describe(frame, 25, 25);
}

TEST_F(EsPixelTest, DrawsRain) {
    engine::Camera* camera = AddCamera({0, 0, 0}, {0, 0, 1});
    camera->clearFlags = engine::ClearMode::Colour;
    camera->backgroundColor = {0, 0, 0, 1};
    engine::GameObject::Create("rain")->AddComponent<engine::WeatherEffect>(engine::ParticleKind::Rain);
    const engine::Bitmap frame = Frame();
    // The background is black and the scene holds nothing but rain, so each pixel above the
    // threshold counts as part of a drop.
    int lit = 0;
    for (int y = 0; y < frame.Height(); ++y) {
        for (int x = 0; x < frame.Width(); ++x) {
            lit += rendertest::Brightness(frame, x, y) > 0.05f ? 1 : 0;
        }
    }
    EXPECT_GT(lit, 200);
}

}  // namespace
