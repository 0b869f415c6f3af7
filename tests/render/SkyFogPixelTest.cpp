// The sky and the fog as they show on screen: a level camera sees the sky's gradient above the horizon and,
// with fog on, the far ground fades into the fog colour while the near ground keeps its own.
#include <gtest/gtest.h>

#include <cmath>

#include "PixelFixture.h"
#include "engine/render/Light.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"

namespace {

using engine::Vec3;
using rendertest::Describe;
using rendertest::GlTestContext;
using rendertest::Near;

class SkyFogPixelTest : public rendertest::PixelFixture {
protected:
    /// A wide unlit ground of one colour, a kilometre across.
    void AddGround(const glm::vec3& colour) {
        engine::GameObject* ground = engine::GameObject::Create("Ground");
        auto material = engine::Material::Coloured(glm::vec4(colour, 1.0f));
        material->unlit = true;
        ground->AddComponent<engine::MeshRenderer>(std::make_shared<engine::Mesh>(engine::MeshBuilder::Plane(2000, 2000, 1, 1)),
                                                   material);
    }

    static constexpr int centreX = GlTestContext::width / 2;
    static constexpr int horizonY = GlTestContext::height / 2;
};

TEST_F(SkyFogPixelTest, LevelCameraSeesTheGradientFromHorizonUpToTheTopEdge) {
    engine::Sky sky;
    sky.top = {0.1f, 0.2f, 0.9f};
    sky.horizon = {0.9f, 0.8f, 0.6f};
    sky.bottom = {0.2f, 0.2f, 0.2f};
    engine::RenderSettings::skybox = engine::Material::Skybox(sky);
    engine::Camera* camera = AddCamera({0, 2, 0}, {0, 2, 10});
    camera->fieldOfView = 60;

    const engine::Bitmap frame = Frame();

    // The top edge looks 30 degrees up (half the field of view): the gradient is halfway there, since it blends
    // by the height of the view direction, sin 30 = 0.5.
    const glm::vec3 halfway = glm::mix(sky.horizon, sky.top, 0.5f);
    EXPECT_TRUE(Near(frame, centreX, 0, halfway, 4.0f / 255.0f)) << Describe(frame, centreX, 0);
    EXPECT_TRUE(Near(frame, centreX, horizonY, sky.horizon, 4.0f / 255.0f)) << Describe(frame, centreX, horizonY);
    // Looking down, the gradient runs to the bottom colour.
    EXPECT_TRUE(Near(frame, centreX, GlTestContext::height - 1, glm::mix(sky.horizon, sky.bottom, 0.5f), 4.0f / 255.0f))
        << Describe(frame, centreX, GlTestContext::height - 1);
}

TEST_F(SkyFogPixelTest, CameraLookingUpIntoACubeSkySeesTheUpperFace) {
    engine::Sky sky;
    sky.kind = engine::SkyKind::Cube;
    const glm::vec3 faceColours[6] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 0}, {0, 1, 1}, {1, 0, 1}};
    for (int i = 0; i < 6; ++i) {
        sky.faces[static_cast<std::size_t>(i)] = engine::Texture::Solid(glm::vec4(faceColours[i], 1.0f), 4);
    }
    engine::RenderSettings::skybox = engine::Material::Skybox(sky);

    struct Look {
        Vec3 direction;
        int face;  ///< +x, -x, +y, -y, +z, -z
    };
    for (const Look& look : {Look{{0, 1, 0.001f}, 2}, Look{{1, 0, 0}, 0}, Look{{0, 0, -1}, 5}, Look{{0, -1, 0.001f}, 3}}) {
        engine::Engine::Reset();
        scene = &EmptyScene();
        AddCamera({0, 0, 0}, look.direction);
        const engine::Bitmap frame = Frame();
        EXPECT_TRUE(Near(frame, centreX, horizonY, faceColours[look.face], 2.0f / 255.0f))
            << "looking along face " << look.face << ": " << Describe(frame, centreX, horizonY);
    }
}

TEST_F(SkyFogPixelTest, FarGroundTakesTheFogColourWhileTheNearGroundKeepsItsOwn) {
    const glm::vec3 groundColour(0.2f, 0.6f, 0.2f);
    AddGround(groundColour);
    AddCamera({0, 2, 0}, {0, 2, 10});
    engine::RenderSettings::fog = true;
    engine::RenderSettings::fogColor = {0.9f, 0.4f, 0.1f, 1.0f};
    engine::RenderSettings::fogStartDistance = 10;
    engine::RenderSettings::fogEndDistance = 60;

    const engine::Bitmap frame = Frame();

    // Just under the horizon the ground is well over 100 m away: all fog. At the bottom edge it is under 4 m away.
    const int farRow = horizonY + 3;
    const int nearRow = GlTestContext::height - 1;
    EXPECT_TRUE(Near(frame, centreX, farRow, {0.9f, 0.4f, 0.1f})) << Describe(frame, centreX, farRow);
    EXPECT_TRUE(Near(frame, centreX, nearRow, groundColour)) << Describe(frame, centreX, nearRow);
    // In between, the fog thickens towards the horizon: red grows row by row.
    float previousRed = -1;
    for (int row = nearRow; row >= farRow; row -= 10) {
        const float red = frame.At(centreX, row).r;
        EXPECT_GE(red, previousRed - 1.0f / 255.0f) << "row " << row;
        previousRed = red;
    }
}

TEST_F(SkyFogPixelTest, FogColourChangesTakeEffectOnTheNextFrameAndFogCanBeSwitchedOff) {
    const glm::vec3 groundColour(0.2f, 0.6f, 0.2f);
    AddGround(groundColour);
    AddCamera({0, 2, 0}, {0, 2, 10});
    engine::RenderSettings::fog = true;
    engine::RenderSettings::fogStartDistance = 10;
    engine::RenderSettings::fogEndDistance = 60;
    const int farRow = horizonY + 3;

    struct Step {
        bool fog;
        glm::vec3 fogColour;
        glm::vec3 expected;
    };
    const glm::vec3 sand(203 / 255.0f, 161 / 255.0f, 54 / 255.0f);
    for (const Step& step : {Step{true, {0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}}, Step{true, sand, sand},
                             Step{false, sand, groundColour}}) {
        engine::RenderSettings::fog = step.fog;
        engine::RenderSettings::fogColor = glm::vec4(step.fogColour, 1.0f);
        const engine::Bitmap frame = Frame();
        EXPECT_TRUE(Near(frame, centreX, farRow, step.expected)) << Describe(frame, centreX, farRow);
    }
}

}  // namespace
