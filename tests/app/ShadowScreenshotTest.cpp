// The truck's shadow on the road in a real level: level 1 in the chase view, where the sun stands
// behind the truck's right, so the shadow lies on the road at its left. At medium quality that patch
// is clearly darker than the road at its right; at low quality (no shadows) both sides match.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/render/Bitmap.h"
#include "tests/support/GameHarness.h"
#include "tests/support/Screenshot.h"

namespace {

using engine::Bitmap;

class ShadowScreenshotTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!testsupport::HaveDisplay()) GTEST_SKIP() << "needs a display (scripts/test.sh runs the tests under xvfb-run)";
    }
    Bitmap Shoot(const std::string& quality) {
        std::string png = work.path + "/level1-" + quality + ".png";
        return testsupport::Screenshot(DINOHAUL_EXE,
                                       {"--scene", "Playarea", "--level", "1", "--truck", "0", "--quality", quality,
                                        "--data-dir", work.path + "/data", "--screenshot", png, "--at", "6"},
                                       png, work.path);
    }
    /// Median brightness of a box of the picture (top-left origin).
    static float Median(const Bitmap& image, int x0, int y0, int x1, int y1) {
        std::vector<float> values;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                auto c = image.At(x, y);
                values.push_back((c.r + c.g + c.b) / 3);
            }
        std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
        return values[values.size() / 2];
    }
    testsupport::TempDir work;
};

TEST_F(ShadowScreenshotTest, TruckCastsAShadowOnTheRoadAtMediumAndNotAtLow) {
    // The truck stands at the middle of the picture; the road on either side of it, clear of its lines.
    auto sides = [](const Bitmap& shot) {
        return std::pair{Median(shot, 505, 425, 555, 475), Median(shot, 725, 425, 775, 475)};
    };
    Bitmap medium = Shoot("medium");
    ASSERT_EQ(medium.Width(), 1280);
    auto [shadeMedium, sunMedium] = sides(medium);
    EXPECT_LT(shadeMedium, sunMedium * 0.75f) << "medium: the road left of the truck is in its shadow";

    Bitmap low = Shoot("low");
    ASSERT_EQ(low.Width(), 1280);
    auto [shadeLow, sunLow] = sides(low);
    EXPECT_NEAR(shadeLow, sunLow, sunLow * 0.12f) << "low: no shadow, both sides alike";
    EXPECT_NEAR(sunLow, sunMedium, 0.03f) << "the sunny road looks the same at both qualities";
}

}  // namespace
