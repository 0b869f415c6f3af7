// The picture qualities on both contexts. Sun shadows: a pillar standing on lit ground throws a dark patch
// on the side the sun's direction puts it, and none at low quality; the ground on the sunny side stays as
// bright either way. Low quality's reduced resolution: the world still fills the window, stretched, and the
// interface is drawn sharp over it.
#include <gtest/gtest.h>

#include "PixelFixture.h"
#include "engine/render/Light.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"

namespace {

using engine::RenderQuality;
using rendertest::Describe;
using rendertest::GlTestContext;

struct Case {
    bool es;
    RenderQuality quality;
    bool shadowed;
};

class ShadowPixelTest : public rendertest::PixelFixture, public ::testing::WithParamInterface<Case> {
protected:
    GlTestContext& Context() override { return GetParam().es ? GlTestContext::GetEs() : GlTestContext::Get(); }
    void TearDown() override {
        engine::RenderSettings::quality = RenderQuality::Low;
        rendertest::PixelFixture::TearDown();
        GlTestContext::Get();  // later tests expect the desktop context current
    }
};

/// The median brightness of a small square around a pixel.
float Patch(const engine::Bitmap& frame, glm::ivec2 centre) {
    std::vector<float> values;
    for (int y = centre.y - 2; y <= centre.y + 2; ++y)
        for (int x = centre.x - 2; x <= centre.x + 2; ++x) values.push_back(rendertest::Brightness(frame, x, y));
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

TEST_P(ShadowPixelTest, PillarShadowFallsAwayFromTheSun) {
    engine::RenderSettings::quality = GetParam().quality;
    engine::RenderSettings::ambientLight = {0.3f, 0.3f, 0.3f, 1};
    // The sun travels down and towards +x (and a little +z): the shadow of the pillar's top lands 2 m over.
    const engine::Vec3 travel = glm::normalize(engine::Vec3(1, -1, 0.3f));
    engine::GameObject* sun = engine::GameObject::Create("Sun");
    sun->transform->LookAt(travel);
    sun->AddComponent<engine::Light>()->color = {1, 1, 1, 1};
    engine::GameObject* ground = engine::GameObject::Create("Ground");
    ground->AddComponent<engine::MeshRenderer>(std::make_shared<engine::Mesh>(engine::MeshBuilder::Plane(200, 200, 1, 1)),
                                               engine::Material::Coloured({0.6f, 0.6f, 0.6f, 1}));
    engine::GameObject* pillar = engine::GameObject::Create("Pillar");
    pillar->transform->SetPosition({0, 1, 0});
    pillar->AddComponent<engine::MeshRenderer>(std::make_shared<engine::Mesh>(engine::MeshBuilder::Box({1, 2, 1})),
                                               engine::Material::Coloured({0.8f, 0.3f, 0.2f, 1}));
    engine::Camera* camera = AddCamera({0, 14, -8}, {0, 0, 0});

    const engine::Bitmap frame = Frame();

    // Where the middle of the pillar's height throws its shadow, and the same distance towards the sun.
    const engine::Vec3 middle{0, 1, 0};
    const engine::Vec3 downSun = middle + travel * (1.0f / -travel.y);
    const engine::Vec3 upSun{-downSun.x, 0, -downSun.z};
    const glm::ivec2 shade = PixelOf(*camera, downSun), sunny = PixelOf(*camera, upSun);
    const float dark = Patch(frame, shade), light = Patch(frame, sunny);
    if (GetParam().shadowed) {
        EXPECT_LT(dark, light * 0.7f) << Describe(frame, shade.x, shade.y) << " against " << Describe(frame, sunny.x, sunny.y);
    } else {
        EXPECT_NEAR(dark, light, 0.03f) << Describe(frame, shade.x, shade.y) << " against " << Describe(frame, sunny.x, sunny.y);
    }
    // The lit ground is the same at every quality: ambient plus the sun at its angle.
    const float lambert = 0.3f + std::max(0.0f, -travel.y);
    EXPECT_NEAR(light, 0.6f * lambert, 0.03f) << Describe(frame, sunny.x, sunny.y);
}

INSTANTIATE_TEST_SUITE_P(Qualities, ShadowPixelTest,
                         ::testing::Values(Case{false, RenderQuality::Low, false}, Case{false, RenderQuality::Medium, true},
                                           Case{false, RenderQuality::High, true}, Case{true, RenderQuality::Low, false},
                                           Case{true, RenderQuality::Medium, true}),
                         [](const auto& info) {
                             return std::string(info.param.es ? "Es" : "Gl") + engine::QualityName(info.param.quality);
                         });

class ReducedResolutionTest : public ShadowPixelTest {
protected:
    void TearDown() override {
        engine::RenderSettings::resolutionScale = 1;
        ShadowPixelTest::TearDown();
    }
};

TEST_P(ReducedResolutionTest, WorldFillsTheWindowAndTheInterfaceStaysSharp) {
    engine::RenderSettings::resolutionScale = 0.5f;
    engine::Camera* camera = AddCamera({0, 0, -5}, {0, 0, 0});
    camera->clearFlags = engine::ClearMode::Colour;
    camera->backgroundColor = {0, 0, 1, 1};
    auto red = engine::Material::Coloured({1, 0, 0, 1});
    red->unlit = true;
    engine::GameObject::Create("Box")->AddComponent<engine::MeshRenderer>(
        std::make_shared<engine::Mesh>(engine::MeshBuilder::Box({2, 2, 2})), red);
    system->SetUiPass([](engine::UiDrawList& list, int, int) {
        engine::UiRectItem line;
        line.rect = {10, 10, 1, 40};  // one pixel wide: a stretched interface would smear it
        line.colour = {1, 1, 1, 1};
        list.Add(line);
    });
    const engine::Bitmap frame = Frame();
    ASSERT_EQ(frame.Width(), GlTestContext::width);
    const glm::ivec2 middle = PixelOf(*camera, {0, 0, -1});
    EXPECT_TRUE(rendertest::Near(frame, middle.x, middle.y, {1, 0, 0})) << Describe(frame, middle.x, middle.y);
    const int w = GlTestContext::width, h = GlTestContext::height;
    for (glm::ivec2 corner : {glm::ivec2(3, h - 3), glm::ivec2(w - 3, 3), glm::ivec2(w - 3, h - 3)})
        EXPECT_TRUE(rendertest::Near(frame, corner.x, corner.y, {0, 0, 1})) << Describe(frame, corner.x, corner.y);
    // Stretched from half the size, the box's sides blend over a couple of pixels (drawn at full size, with no
    // smoothing, they would step straight from red to blue).
    int blended = 0;
    for (int x = 0; x < w; ++x)
        blended += !rendertest::Near(frame, x, middle.y, {1, 0, 0}, 0.1f) && !rendertest::Near(frame, x, middle.y, {0, 0, 1}, 0.1f);
    EXPECT_GE(blended, 2) << "the world was drawn at the window's own size";
    EXPECT_TRUE(rendertest::Near(frame, 10, 30, {1, 1, 1})) << Describe(frame, 10, 30);
    EXPECT_TRUE(rendertest::Near(frame, 11, 30, {0, 0, 1})) << Describe(frame, 11, 30);
}

INSTANTIATE_TEST_SUITE_P(Contexts, ReducedResolutionTest,
                         ::testing::Values(Case{false, RenderQuality::Low, false}, Case{true, RenderQuality::Low, false}),
                         [](const auto& info) { return std::string(info.param.es ? "Es" : "Gl"); });

}  // namespace
