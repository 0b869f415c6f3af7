// Sun shadows on both contexts: a pillar standing on lit ground throws a dark patch on the side the sun's
// direction puts it, and none at low quality; the ground on the sunny side stays as bright either way.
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

}  // namespace
