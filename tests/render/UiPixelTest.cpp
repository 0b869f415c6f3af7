// The interface pass on screen: rectangles with colour, texture and alpha, bar and radial fills, and text,
// drawn over the camera views by the pass the interface layer hands to the render system.
#include <gtest/gtest.h>

#include <cmath>

#include "PixelFixture.h"
#include "engine/render/UiDrawList.h"

namespace {

using rendertest::Describe;
using rendertest::GlTestContext;
using rendertest::Near;

class UiPixelTest : public rendertest::PixelFixture {
protected:
    void SetUp() override {
        rendertest::PixelFixture::SetUp();
        // A skip in the base SetUp returns from that function alone, so this one would carry on
        // and use a render system that may not be there.
        if (IsSkipped()) {
            return;
        }
        // A black world behind the interface.
        engine::Camera* camera = AddCamera({0, 0, 0}, {0, 0, 1});
        camera->clearFlags = engine::ClearMode::Colour;
        camera->backgroundColor = {0, 0, 0, 1};
        // The pass reads the items afresh each time it runs, so a test sets them first and then
        // calls Frame(). It also notes the size it was given, for the tests to check.
        system->SetUiPass([this](engine::UiDrawList& list, int width, int height) {
            passWidth = width;
            passHeight = height;
            for (const auto& item : items) {
                // Each item holds one of several kinds; visiting it picks the Add overload for the
                // kind it holds.
                std::visit([&](const auto& i) { list.Add(i); }, item);
            }
        });
    }
    // Added to the draw list in this order.
    std::vector<engine::UiItem> items;
    // Stays 0 until the pass has run, so a size check also fails when the pass was never called.
    int passWidth = 0;
    int passHeight = 0;
};

TEST_F(UiPixelTest, RectanglesShowTheirColourOverTheWorldAndBlendByAlpha) {
    engine::UiRectItem opaque;
    opaque.rect = {20, 20, 60, 40};
    opaque.colour = {0, 1, 0, 1};
    engine::UiRectItem half = opaque;
    half.rect = {120, 20, 60, 40};
    half.colour = {1, 1, 1, 0.5f};
    items = {opaque, half};

    const engine::Bitmap frame = Frame();

    EXPECT_EQ(passWidth, GlTestContext::width);
    EXPECT_EQ(passHeight, GlTestContext::height);
    // The probes are the middle of each rectangle, the gap between them and a point 10 px below
    // the first. White at alpha 0.5 over black gives 0.5, which falls between two 8-bit values,
    // hence the wider tolerance there.
    EXPECT_TRUE(Near(frame, 50, 40, {0, 1, 0})) << Describe(frame, 50, 40);
    EXPECT_TRUE(Near(frame, 150, 40, {0.5f, 0.5f, 0.5f}, 2.0f / 255.0f)) << Describe(frame, 150, 40);
    EXPECT_TRUE(Near(frame, 100, 40, {0, 0, 0})) << Describe(frame, 100, 40);
    EXPECT_TRUE(Near(frame, 50, 70, {0, 0, 0})) << Describe(frame, 50, 70);
}

TEST_F(UiPixelTest, TexturedRectangleShowsItsTexelsTintedByItsColour) {
    engine::Bitmap picture(2, 2, glm::vec4(1, 1, 1, 1));
    picture.Set(1, 0, {1, 0, 0, 1});  // top-right texel red
    auto texture = std::make_shared<engine::Texture>(picture);
    // Without blending between texels each one fills a clean 40 x 40 px block of the rectangle, so
    // a probe in the middle of a block reads a single texel.
    texture->SetFilter(engine::TextureFilter::Nearest);
    engine::UiRectItem rect;
    rect.rect = {100, 100, 80, 80};
    rect.texture = texture;
    rect.colour = {1, 1, 0.5f, 1};
    items = {rect};

    const engine::Bitmap frame = Frame();

    // The red texel covers x from 140 to 180 and y from 100 to 140. Red times the tint (1, 1, 0.5)
    // stays red, while white takes on the tint itself.
    EXPECT_TRUE(Near(frame, 160, 120, {1, 0, 0})) << Describe(frame, 160, 120);
    EXPECT_TRUE(Near(frame, 120, 120, {1, 1, 0.5f}, 2.0f / 255.0f)) << Describe(frame, 120, 120);
    // Below the red texel. If the picture were drawn upside down, this point would be red and the
    // first probe would not.
    EXPECT_TRUE(Near(frame, 160, 160, {1, 1, 0.5f}, 2.0f / 255.0f)) << Describe(frame, 160, 160);
}

TEST_F(UiPixelTest, HorizontalFillCoversItsShareFromTheChosenEdge) {
    struct Case {
        engine::UiFill fill;
        float amount;
        int x;  ///< px, probe column
        bool covered;
    };
    // A 100 px bar from x = 100 to 200.
    const Case cases[] = {
        {engine::UiFill::FromLeft, 0.3f, 120, true},  {engine::UiFill::FromLeft, 0.3f, 140, false},
        {engine::UiFill::FromRight, 0.3f, 180, true}, {engine::UiFill::FromRight, 0.3f, 160, false},
        {engine::UiFill::FromLeft, 0.0f, 101, false}, {engine::UiFill::FromLeft, 1.0f, 198, true},
    };
    // At 0.3 the fill from the left ends at x = 130 and the one from the right begins at x = 170,
    // so the probes at 120, 140, 160 and 180 each lie 10 px from an edge. Amounts 0 and 1 are
    // probed close to the bar's ends, where a stray or missing sliver would show.
    for (const Case& c : cases) {
        engine::UiRectItem bar;
        bar.rect = {100, 100, 100, 20};
        bar.colour = {1, 1, 1, 1};
        bar.fill = c.fill;
        bar.fillAmount = c.amount;
        items = {bar};
        const engine::Bitmap frame = Frame();
        // Compares two truths: where no cover is expected, it is enough that the pixel is not
        // white.
        EXPECT_EQ(Near(frame, c.x, 110, {1, 1, 1}), c.covered)
            << "fill " << static_cast<int>(c.fill) << " amount " << c.amount << ": " << Describe(frame, c.x, 110);
    }
}

TEST_F(UiPixelTest, RadialFillCoversTheAnglesSweptFromStraightUp) {
    struct Case {
        engine::UiFill fill;
        float amount;
        float degrees;  ///< probe angle from straight up, clockwise on screen
        bool covered;
    };
    const Case cases[] = {
        {engine::UiFill::RadialClockwise, 0.25f, 45, true},
        {engine::UiFill::RadialClockwise, 0.25f, 135, false},
        {engine::UiFill::RadialClockwise, 0.25f, 315, false},
        {engine::UiFill::RadialClockwise, 0.6f, 200, true},
        {engine::UiFill::RadialClockwise, 0.6f, 230, false},
        {engine::UiFill::RadialCounterClockwise, 0.25f, 315, true},
        {engine::UiFill::RadialCounterClockwise, 0.25f, 45, false},
        // Counter-clockwise 0.9 leaves only the first 36 degrees clockwise of straight up bare.
        {engine::UiFill::RadialCounterClockwise, 0.9f, 45, true},
        {engine::UiFill::RadialCounterClockwise, 0.9f, 25, false},
    };
    const glm::vec2 centre(160, 120);
    // An amount of 0.25 sweeps 90 degrees and 0.6 sweeps 216, so 200 is covered and 230 is bare.
    // Counter-clockwise 0.25 covers 270 to 360 degrees, which takes in 315 and leaves 45 out.
    for (const Case& c : cases) {
        engine::UiRectItem dial;
        dial.rect = {centre.x - 50, centre.y - 50, 100, 100};
        dial.colour = {1, 0.5f, 0, 1};
        dial.fill = c.fill;
        dial.fillAmount = c.amount;
        items = {dial};
        const engine::Bitmap frame = Frame();
        // The probe lies 30 px from the centre, within the dial's half side of 50 at any angle. At
        // 45 degrees it is about 21 px right and 21 px up, which gives pixel (181, 98).
        const float radians = c.degrees * engine::Math::Deg2Rad;
        // Screen y points down, so "up" is -y and clockwise turns towards +x.
        const glm::ivec2 probe(centre + 30.0f * glm::vec2(std::sin(radians), -std::cos(radians)));
        EXPECT_EQ(Near(frame, probe.x, probe.y, {1, 0.5f, 0}, 2.0f / 255.0f), c.covered)
            << "fill " << static_cast<int>(c.fill) << " amount " << c.amount << " at " << c.degrees
            << " degrees: " << Describe(frame, probe.x, probe.y);
    }
}

TEST_F(UiPixelTest, TextPutsInkInsideItsRectangleAndNoneOutside) {
    engine::UiTextItem text;
    text.text = "Dino Haul 123";
    text.rect = {40, 100, 240, 40};
    text.size = 28;
    text.colour = {1, 1, 1, 1};
    text.align = engine::TextAlign::Centre;
    text.verticalAlign = engine::VerticalAlign::Middle;
    items = {text};

    const engine::Bitmap frame = Frame();

    int inkInside = 0;
    int inkOutside = 0;
    for (int y = 0; y < GlTestContext::height; ++y) {
        for (int x = 0; x < GlTestContext::width; ++x) {
            // Counts pixels brighter than half, so the faint edge pixels of smoothed letters are
            // not taken for ink, inside or outside.
            const bool ink = rendertest::Brightness(frame, x, y) > 0.5f;
            // The rectangle starts at (40, 100) and measures 240 x 40, so columns 40 to 279 and
            // rows 100 to 139 belong to it.
            const bool inside = x >= 40 && x < 280 && y >= 100 && y < 140;
            (inside ? inkInside : inkOutside) += ink ? 1 : 0;
        }
    }
    // Thirteen glyphs of 28 px cover a few hundred pixels at least; nothing may spill outside the rectangle.
    EXPECT_GT(inkInside, 300);
    EXPECT_EQ(inkOutside, 0);
    // Centred: the ink's left and right margins match to within a few pixels.
    int left = GlTestContext::width;
    // Left starts at the far side and right at 0, so the first ink pixel found replaces both.
    int right = 0;
    for (int y = 100; y < 140; ++y) {
        for (int x = 40; x < 280; ++x) {
            if (rendertest::Brightness(frame, x, y) > 0.5f) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    }
    // The last column inside is 279, so the right margin is counted from there: ink from 70 to 249
    // would leave 30 on either side.
    EXPECT_NEAR(left - 40, 279 - right, 4);
}

}  // namespace
