// The showcase scene as a player's screen shows it: dinohaul writes a screenshot under the
// virtual display, and the pixels that prove each feature is drawn are checked.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/render/Bitmap.h"
#include "engine/render/ImageCodec.h"
#include "tests/support/GameHarness.h"
#include "tests/support/GameProcess.h"

namespace {

using engine::Bitmap;
using engine::Vec3;

Vec3 Rgb(const Bitmap& image, int x, int y) { return Vec3(image.At(x, y)); }

/// The colour most of a small square shows: rain streaks cross some of its pixels.
Vec3 Typical(const Bitmap& image, int cx, int cy, int half = 6) {
    std::vector<Vec3> samples;
    for (int y = cy - half; y <= cy + half; ++y)
        for (int x = cx - half; x <= cx + half; ++x) samples.push_back(Rgb(image, x, y));
    auto byBrightness = [](const Vec3& a, const Vec3& b) { return a.x + a.y + a.z < b.x + b.y + b.z; };
    std::nth_element(samples.begin(), samples.begin() + samples.size() / 2, samples.end(), byBrightness);
    return samples[samples.size() / 2];
}

float Distance(Vec3 a, Vec3 b) { return glm::length(a - b); }

class ShowcaseScreenshotTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display) GTEST_SKIP() << "needs a display (scripts/test.sh runs the tests under xvfb-run)";
    }
    Bitmap Shoot(double atSeconds) {
        std::string png = work.path + "/showcase.png";
        auto r = testsupport::RunProcess(DINOHAUL_EXE,
                                         {"--scene", "Showcase", "--data-dir", work.path + "/data", "--screenshot", png,
                                          "--at", std::to_string(atSeconds)},
                                         work.path);
        EXPECT_EQ(r.status, 0) << r.err;
        std::string bytes = testsupport::ReadWholeFile(png);
        std::string error;
        auto image = engine::ImageCodec::Decode(
            std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), error);
        EXPECT_TRUE(image) << error;
        return image ? *image : Bitmap();
    }
    testsupport::TempDir work;
};

TEST_F(ShowcaseScreenshotTest, EveryFeatureIsOnScreen) {
    Bitmap shot = Shoot(2.0);
    ASSERT_EQ(shot.Width(), 1280);
    ASSERT_EQ(shot.Height(), 720);

    const Vec3 fog{0.78f, 0.76f, 0.70f};
    // Sky: blue at the top, paler towards the horizon, and not the fog's colour.
    Vec3 top = Typical(shot, 640, 4, 3);
    Vec3 low = Typical(shot, 640, 240);
    EXPECT_GT(top.z, top.x + 0.3f) << "blue sky at the top";
    EXPECT_GT(low.x + low.y, top.x + top.y) << "paler towards the horizon";
    EXPECT_GT(Distance(low, fog), 0.2f);

    // Fog: the far ground at the horizon has taken the fog's colour; the near ground is green.
    Vec3 farGround = Typical(shot, 150, 291, 2);
    Vec3 nearGround = Typical(shot, 1000, 690);
    EXPECT_LT(Distance(farGround, fog), 0.05f) << "far ground in the fog";
    EXPECT_GT(nearGround.y, nearGround.x + 0.15f) << "near ground green";
    EXPECT_GT(Distance(nearGround, fog), 0.4f);

    // Radial fill of 65 % from the bottom, clockwise, centred at (110, 610): the left is covered,
    // the lower right is not.
    const Vec3 fillGreen{0.2f, 0.85f, 0.35f};
    EXPECT_LT(Distance(Rgb(shot, 60, 610), fillGreen), 0.1f) << "9 o'clock covered";
    EXPECT_LT(Distance(Rgb(shot, 110, 550), fillGreen), 0.1f) << "12 o'clock covered";
    EXPECT_GT(Distance(Rgb(shot, 160, 650), fillGreen), 0.4f) << "half past 4 uncovered";

    // Title text: white ink inside its rectangle, background around the letters.
    int ink = 0, other = 0;
    for (int y = 30; y < 72; ++y)
        for (int x = 20; x < 400; ++x) (Rgb(shot, x, y).x > 0.93f && Rgb(shot, x, y).z > 0.93f ? ink : other)++;
    EXPECT_GT(ink, 400);
    EXPECT_GT(other, ink);

    // The panel has slid in from the right by now, the button sits at the bottom centre.
    EXPECT_LT(Distance(Rgb(shot, 930, 260), Vec3(0.13f, 0.16f, 0.22f)), 0.08f) << "sliding panel in place";
    EXPECT_LT(Distance(Rgb(shot, 520, 600), Vec3(0.22f, 0.58f, 0.3f)), 0.08f) << "hold button";
}

TEST_F(ShowcaseScreenshotTest, PanelIsStillOffScreenBeforeItsSlide) {
    Bitmap early = Shoot(0.1);
    ASSERT_FALSE(early.Empty());
    EXPECT_GT(Distance(Rgb(early, 930, 260), Vec3(0.13f, 0.16f, 0.22f)), 0.2f) << "the panel waits for its delay";
}

}  // namespace
