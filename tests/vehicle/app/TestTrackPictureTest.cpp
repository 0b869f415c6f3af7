// The test track drawn for real (Xvfb, Mesa): the chase view shows the truck from behind on the road;
// pressing "CameraBtn" moves to the driver's seat, from where the road runs ahead and the truck's own
// body is out of the picture. The pictures are kept in the build folder (vehicle-shots/).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "app/UiRobot.h"
#include "engine/core/SceneManager.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/platform/WindowedLoop.h"
#include "engine/render/ImageCodec.h"
#include "engine/ui/Widgets.h"
#include "game/scenes/TestTrackScene.h"
#include "tests/support/EngineFixture.h"

namespace {

namespace fs = std::filesystem;

class TestTrackPictureTest : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display: run the tests under xvfb-run (scripts/test.sh does)";
        EngineFixture::SetUp();
        engine::PhysicsSystem::Install();
        std::ostringstream err;
        ASSERT_EQ(game::TestTrackScene::Prepare({0, 0, true, 0, nullptr}, err), 0) << err.str();
        engine::SceneManager::AddToBuild(game::TestTrackScene::name, game::TestTrackScene::Build);
        engine::SceneManager::LoadScene(game::TestTrackScene::name);
        engine::SceneManager::ProcessLoads();
        fs::create_directories(folder);
    }
    void TearDown() override {
        EngineFixture::TearDown();
        engine::PhysicsSystem::Shutdown();
    }

    /// Runs the window until game time `at`, pressing the view button once at 1 s when asked.
    engine::Bitmap Picture(const std::string& name, double at, bool driverView) {
        engine::WindowedOptions options;
        options.window.width = 1280;
        options.window.height = 720;
        options.screenshotAt = at;
        options.screenshotPath = (folder / name).string();
        options.fixedStep = true;
        int frame = 0;
        options.beforeFrame = [&] {
            ++frame;
            if (driverView && frame == 60) {
                if (engine::Button* view = app::UiRobot::Find("CameraBtn")) app::UiRobot::Press(*view);
            }
            if (driverView && frame == 61) app::UiRobot::Release();
            return true;
        };
        const engine::LoopEnd end = engine::WindowedLoop::Run(options);
        if (end.reason == engine::LoopEnd::Reason::Failed) {
            ADD_FAILURE() << end.error;
            return {};
        }
        std::ifstream in(options.screenshotPath, std::ios::binary);
        const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::string error;
        auto picture = engine::ImageCodec::Decode(bytes, error);
        EXPECT_TRUE(picture) << error;
        return picture ? *picture : engine::Bitmap{};
    }

    /// Share of the pixels in the box (fractions of the picture, from the top left) that pass the test.
    template <typename Test>
    static float Share(const engine::Bitmap& p, float x0, float y0, float x1, float y1, Test test) {
        int hits = 0, all = 0;
        for (int y = static_cast<int>(y0 * p.Height()); y < static_cast<int>(y1 * p.Height()); ++y)
            for (int x = static_cast<int>(x0 * p.Width()); x < static_cast<int>(x1 * p.Width()); ++x) {
                hits += test(p.At(x, y));
                ++all;
            }
        return all ? static_cast<float>(hits) / static_cast<float>(all) : 0.0f;
    }
    static bool Paint(glm::vec4 c) { return c.r > 0.5f && c.r > c.g + 0.2f && c.r > c.b + 0.3f; }  // the Scout's orange
    static bool Asphalt(glm::vec4 c) {
        return c.r < 0.45f && std::abs(c.r - c.g) < 0.06f && std::abs(c.g - c.b) < 0.08f;
    }

    fs::path folder = fs::path(DINOHAUL_TEST_BIN_DIR) / "vehicle-shots";
};

TEST_F(TestTrackPictureTest, ChaseViewShowsTheTruckFromBehindOnTheRoad) {
    const engine::Bitmap p = Picture("chase.png", 6, false);
    ASSERT_FALSE(p.Empty());
    EXPECT_GT(Share(p, 0.4f, 0.4f, 0.6f, 0.65f, Paint), 0.05f) << "the truck in the middle of the picture";
    EXPECT_GT(Share(p, 0.3f, 0.85f, 0.7f, 1.0f, Asphalt), 0.6f) << "the road under the camera";
}

TEST_F(TestTrackPictureTest, DriversViewLooksDownTheRoadFromTheCab) {
    const engine::Bitmap p = Picture("driver.png", 6, true);
    ASSERT_FALSE(p.Empty());
    EXPECT_LT(Share(p, 0.3f, 0.3f, 0.7f, 0.9f, Paint), 0.005f) << "no truck body in front of the driver";
    EXPECT_GT(Share(p, 0.4f, 0.75f, 0.6f, 0.95f, Asphalt), 0.6f) << "the road ahead";
}

}  // namespace
