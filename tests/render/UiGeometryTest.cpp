// Interface tessellation: how much of a rectangle each fill covers, how the draw list batches, and text layout.
#include <gtest/gtest.h>

#include <cmath>

#include <glm/common.hpp>

#include "engine/core/Math.h"
#include "engine/render/Font.h"
#include "engine/render/UiGeometry.h"

namespace {

using engine::UiFill;
using engine::UiGeometry;

/// Area of the covered outline: a fan about point 0 for radial fills, a convex polygon otherwise; both are the
/// shoelace sum over the outline when it is closed back to point 0.
float Area(const std::vector<glm::vec2>& outline) {
    // Adds up twice the signed area. For a 100 x 100 square from the origin the four edges give 0,
    // 10000, 10000 and 0, and half of that sum is 10000. An empty outline skips the loop and gives
    // 0, which suits the fills with amount 0.
    float twice = 0;
    for (std::size_t i = 0; i < outline.size(); ++i) {
        const glm::vec2 a = outline[i];
        // The remainder wraps the last point round to point 0, which closes the outline.
        const glm::vec2 b = outline[(i + 1) % outline.size()];
        twice += a.x * b.y - b.x * a.y;
    }
    // The sum is negative for one winding direction and positive for the other; dropping the sign
    // lets clockwise and counter-clockwise fills share this function.
    return std::abs(twice) * 0.5f;
}

struct FillCase {
    UiFill fill;
    float amount;
    // Not always equal to the amount: with UiFill::None the amount is ignored, so 0.3 still covers
    // the whole rectangle.
    float coveredShare;  ///< of the rectangle's area
};

class FillAreaTest : public ::testing::TestWithParam<FillCase> {};

TEST_P(FillAreaTest, CoversItsShareOfASquare) {
    const FillCase& c = GetParam();
    const std::vector<glm::vec2> outline = UiGeometry::FillOutline(100, 100, c.fill, c.amount);
    // The tolerance is 1 square pixel out of 10000, enough for rounding but far too little to hide
    // a missing corner.
    EXPECT_NEAR(Area(outline), c.coveredShare * 100 * 100, 1.0f);
}

// On a square the radial sweep's area grows exactly with the amount at every eighth, by symmetry.
INSTANTIATE_TEST_SUITE_P(UiGeometry, FillAreaTest,
                         ::testing::Values(FillCase{UiFill::None, 0.3f, 1}, FillCase{UiFill::FromLeft, 0.3f, 0.3f},
                                           FillCase{UiFill::FromRight, 0.75f, 0.75f}, FillCase{UiFill::FromLeft, 0, 0},
                                           FillCase{UiFill::RadialClockwise, 0.125f, 0.125f},
                                           FillCase{UiFill::RadialClockwise, 0.25f, 0.25f},
                                           FillCase{UiFill::RadialClockwise, 0.5f, 0.5f},
                                           FillCase{UiFill::RadialCounterClockwise, 0.625f, 0.625f},
                                           FillCase{UiFill::RadialCounterClockwise, 1.0f, 1.0f},
                                           FillCase{UiFill::RadialClockwise, 0, 0}));

TEST(UiGeometryTest, RectanglesAndTextShareOneBatchUntilAnotherTextureComesBetween) {
    engine::UiDrawList list;
    engine::UiRectItem panel;
    panel.rect = {0, 0, 200, 100};
    list.Add(panel);
    engine::UiTextItem label;
    label.text = "Coins";
    label.rect = {0, 0, 200, 100};
    list.Add(label);
    UiGeometry geometry;
    geometry.Build(list);
    ASSERT_EQ(geometry.Batches().size(), 1u);
    // Two triangles for the panel and two for each of the five letters, 12 in all.
    EXPECT_EQ(geometry.TriangleCount(), 2u + 5u * 2u);

    engine::UiRectItem picture = panel;
    picture.texture = engine::Texture::Solid({1, 1, 1, 1});
    // The list still holds the first panel and label, so the order is now panel, label, picture,
    // label. The last label can't join the first batch, because it would then be drawn before the
    // picture instead of over it; that leaves three batches.
    list.Add(picture);
    list.Add(label);
    geometry.Build(list);
    EXPECT_EQ(geometry.Batches().size(), 3u);
}

TEST(UiGeometryTest, InvisibleItemsAddNothing) {
    engine::UiDrawList list;
    engine::UiRectItem clear;
    clear.rect = {0, 0, 50, 50};
    clear.colour.a = 0;
    list.Add(clear);
    engine::UiRectItem empty;
    empty.rect = {0, 0, 50, 50};
    empty.fill = UiFill::RadialClockwise;
    // The rectangle is opaque here, so it is the fill alone that leaves nothing to draw. No
    // triangles may come out, not even ones without area.
    empty.fillAmount = 0;
    list.Add(empty);
    UiGeometry geometry;
    geometry.Build(list);
    EXPECT_TRUE(geometry.Batches().empty());
    EXPECT_EQ(geometry.TriangleCount(), 0u);
}

TEST(UiGeometryTest, RotationTurnsARectangleAboutItsPivot) {
    engine::UiDrawList list;
    engine::UiRectItem bar;
    bar.rect = {100, 100, 40, 10};
    bar.transform.rotation = engine::Math::Pi / 2;  // a quarter turn clockwise about the centre
    list.Add(bar);
    UiGeometry geometry;
    geometry.Build(list);
    // Four vertices for two triangles: the corners on the diagonal are shared.
    ASSERT_EQ(geometry.Vertices().size(), 4u);
    // Starting from opposite extremes lets the first vertex replace both bounds.
    glm::vec2 min(1e9f);
    glm::vec2 max(-1e9f);
    for (const engine::UiVertex& v : geometry.Vertices()) {
        min = glm::min(min, v.position);
        max = glm::max(max, v.position);
    }
    // Now 10 wide and 40 tall about the same centre (120, 105).
    EXPECT_NEAR(max.x - min.x, 10, 1e-3f);
    // The corners should lie at x = 120 ± 5 and y = 105 ± 20. The tolerance is needed because the
    // cosine of a rounded quarter turn is not exactly 0.
    EXPECT_NEAR(max.y - min.y, 40, 1e-3f);
    EXPECT_NEAR((min.x + max.x) / 2, 120, 1e-3f);
    EXPECT_NEAR((min.y + max.y) / 2, 105, 1e-3f);
}

TEST(FontTest, InterfaceFontMeasuresWrapsAndAligns) {
    engine::Font* font = engine::Font::Get(engine::FontStyle::Regular);
    // Fatal, since all that follows goes through this pointer.
    ASSERT_NE(font, nullptr) << "DejaVu Sans is expected under /usr/share/fonts/truetype/dejavu";
    const glm::vec2 short_ = font->Measure("Play", 20);
    const glm::vec2 long_ = font->Measure("Play the level", 20);
    EXPECT_GT(long_.x, short_.x);
    // Height comes from the number of lines, not from the letters in them, so two single lines
    // match whatever their length.
    EXPECT_FLOAT_EQ(long_.y, short_.y);

    // One and a half times the width of "Play" has room for each word alone but not for two side
    // by side, so the text breaks into three lines.
    const glm::vec2 wrapped = font->Measure("Play the level", 20, short_.x * 1.5f);
    EXPECT_LE(wrapped.x, short_.x * 1.5f);
    EXPECT_FLOAT_EQ(wrapped.y, 3 * font->LineHeight(20));

    const engine::UiRect rect{0, 0, 300, 40};
    for (engine::TextAlign align : {engine::TextAlign::Left, engine::TextAlign::Centre, engine::TextAlign::Right}) {
        const std::vector<engine::GlyphQuad> quads =
            font->Layout("Coins", 20, rect, align, engine::VerticalAlign::Middle, false);
        // One quad per letter. The fatal check also protects front() and back() below, which need
        // at least one.
        ASSERT_EQ(quads.size(), 5u);
        const float left = quads.front().min.x;
        const float right = quads.back().max.x;
        if (align == engine::TextAlign::Left) {
            // The limit is 5 and not 0 because a letter's shape need not begin exactly at the edge
            // it is aligned to.
            EXPECT_LT(left, 5);
        } else if (align == engine::TextAlign::Right) {
            EXPECT_GT(right, 295);
        } else {
            // Compares the left margin with the right one, which is what remains of the 300 px
            // after the last letter.
            EXPECT_NEAR(left, 300 - right, 4);
        }
        for (const engine::GlyphQuad& q : quads) {
            EXPECT_GE(q.min.y, 0);
            EXPECT_LE(q.max.y, 40);
        }
    }
}

}  // namespace
