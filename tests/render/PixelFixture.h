// Fixture for pixel tests: a clean engine, a scene, the OpenGL device on the shared hidden window, and helpers
// to frame one picture and read colours from it.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "GlTestContext.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/GlRenderDevice.h"
#include "engine/render/Bitmap.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "tests/support/EngineFixture.h"

namespace rendertest {

class PixelFixture : public testsupport::EngineFixture {
protected:
    /// Which context the test draws with.
    virtual GlTestContext& Context() { return GlTestContext::Get(); }

    void SetUp() override {
        testsupport::EngineFixture::SetUp();
        engine::RenderSettings::Reset();
        savedWidth = engine::Screen::width;
        savedHeight = engine::Screen::height;
        engine::Screen::width = GlTestContext::width;
        engine::Screen::height = GlTestContext::height;
        GlTestContext& context = Context();
        if (!context.Ok()) {
            GTEST_SKIP() << "no OpenGL context for pixel tests: " << context.Error();
        }
        std::string error;
        device = engine::GlRenderDevice::Create(error);
        ASSERT_NE(device, nullptr) << error;
        system = std::make_unique<engine::RenderSystem>(*device);
        scene = &EmptyScene();
    }

    void TearDown() override {
        system.reset();
        device.reset();
        engine::Screen::width = savedWidth;
        engine::Screen::height = savedHeight;
        engine::RenderSettings::Reset();
        testsupport::EngineFixture::TearDown();
    }

    /// Draws one frame of the loaded scenes and returns it. With DINOHAUL_RENDER_DUMP set to a folder, each frame
    /// is also saved there as a PNG named after the test, to look at by eye.
    engine::Bitmap Frame() {
        system->Render();
        engine::Bitmap image = device->ReadPixels();
        if (const char* folder = std::getenv("DINOHAUL_RENDER_DUMP")) {
            const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
            engine::RenderDevice::SavePng(image, std::string(folder) + "/" + info->test_suite_name() + "." + info->name() + "." +
                                                     std::to_string(dumped++) + ".png");
        }
        return image;
    }

    /// A camera at `position` looking at `target`, drawing everything.
    engine::Camera* AddCamera(const engine::Vec3& position, const engine::Vec3& target, const std::string& name = "Camera") {
        engine::GameObject* object = engine::GameObject::Create(name);
        object->transform->SetPosition(position);
        if (target != position) {
            object->transform->LookAt(target);
        }
        return object->AddComponent<engine::Camera>();
    }

    /// Where a world point lands in the picture, in pixels from its top-left (pictures run top row first).
    static glm::ivec2 PixelOf(const engine::Camera& camera, const engine::Vec3& world) {
        const engine::Vec3 screen = camera.WorldToScreenPoint(world);
        return {static_cast<int>(screen.x), static_cast<int>(static_cast<float>(GlTestContext::height) - screen.y)};
    }

    std::unique_ptr<engine::GlRenderDevice> device;
    std::unique_ptr<engine::RenderSystem> system;
    engine::Scene* scene = nullptr;

private:
    int dumped = 0;
    int savedWidth = 0;
    int savedHeight = 0;
};

/// Colours as bytes, for messages.
inline std::string Describe(const engine::Bitmap& image, int x, int y) {
    const glm::u8vec4 c = image.BytesAt(x, y);
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ") at " + std::to_string(x) +
           ", " + std::to_string(y);
}

/// True when every channel of the pixel is within `tolerance` (0..1) of the colour.
inline bool Near(const engine::Bitmap& image, int x, int y, const glm::vec3& colour, float tolerance = 3.0f / 255.0f) {
    const glm::vec4 c = image.At(x, y);
    return std::abs(c.r - colour.r) <= tolerance && std::abs(c.g - colour.g) <= tolerance &&
           std::abs(c.b - colour.b) <= tolerance;
}

inline float Brightness(const engine::Bitmap& image, int x, int y) {
    const glm::vec4 c = image.At(x, y);
    return (c.r + c.g + c.b) / 3.0f;
}

}  // namespace rendertest
