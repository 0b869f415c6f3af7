// The main menu as a player's screen shows it: dinohaul writes a screenshot under the virtual
// display, and the pixels that make the page readable are checked: the title, the play button
// and the coin badge.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/render/Bitmap.h"
#include "engine/render/ImageCodec.h"
#include "tests/support/GameHarness.h"
#include "tests/support/Screenshot.h"

namespace {

using engine::Bitmap;
using engine::Vec3;

class MenuScreenshotTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!testsupport::HaveDisplay()) GTEST_SKIP() << "needs a display (scripts/test.sh runs the tests under xvfb-run)";
    }
    Bitmap Shoot(const std::string& scene) {
        std::string png = work.path + "/shot.png";
        return testsupport::Screenshot(DINOHAUL_EXE, {"--scene", scene, "--data-dir", work.path + "/data", "--screenshot", png, "--at", "0.5"},
                                       png, work.path);
    }
    /// Pixels of the box (top-left origin) for which the test holds.
    template <typename Test>
    static int Count(const Bitmap& image, int x0, int y0, int x1, int y1, Test test) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += test(Vec3(image.At(x, y)));
        return n;
    }
    testsupport::TempDir work;
};

TEST_F(MenuScreenshotTest, TitlePlayButtonAndBalanceAreOnScreen) {
    Bitmap shot = Shoot("MenuScene");
    ASSERT_EQ(shot.Width(), 1280);
    ASSERT_EQ(shot.Height(), 720);

    auto white = [](Vec3 c) { return c.x > 0.93f && c.y > 0.93f && c.z > 0.93f; };
    auto green = [](Vec3 c) { return c.y > c.x + 0.2f && c.y > c.z + 0.2f && c.y > 0.5f; };
    auto gold = [](Vec3 c) { return c.x > 0.85f && c.y > 0.55f && c.z < 0.4f; };
    auto dark = [](Vec3 c) { return c.x + c.y + c.z < 0.9f; };  // the sky behind sums to well over 1.5

    // "DINO HAUL" in white letters across the top, over the sky.
    int titleInk = Count(shot, 340, 100, 940, 200, white);
    EXPECT_GT(titleInk, 6000) << "the title's letters";
    EXPECT_LT(titleInk, 40000) << "letters, not a white box";

    // The play button: green across its width, its white label in the middle.
    EXPECT_GT(Count(shot, 450, 420, 830, 520, green), 20000);
    EXPECT_GT(Count(shot, 620, 445, 740, 495, white), 300) << "the PLAY label";

    // The balance: a gold coin and gold digits on a dark pill at the top right.
    EXPECT_GT(Count(shot, 990, 30, 1050, 94, gold), 1000) << "the coin";
    EXPECT_GT(Count(shot, 1060, 40, 1220, 84, dark), 2000) << "the pill";
    EXPECT_GT(Count(shot, 1120, 45, 1160, 80, gold), 60) << "the digit 0";
}

}  // namespace
