// The painter's output as the renderer receives it: draw-list items in order, with textures,
// sweeps and text, which the renderer's geometry turns into triangles.
#include <gtest/gtest.h>

#include <variant>

#include "engine/core/Screen.h"
#include "engine/render/Texture.h"
#include "engine/render/UiDrawList.h"
#include "engine/render/UiGeometry.h"
#include "engine/ui/UiPainter.h"
#include "tests/support/EngineFixture.h"
#include "tests/ui/SampleInterface.h"

namespace uitest {
namespace {

using namespace engine;

class PaintedListTest : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Screen::width = 1280;
        Screen::height = 720;
        EmptyScene();
    }
};

TEST_F(PaintedListTest, ThePageArrivesAsItemsInDrawingOrder) {
    auto sprite = Texture::Checker(8, 2, {1, 1, 1, 1}, {0, 0, 0, 1});
    BuildSampleInterface(sprite);
    UiDrawList list;
    list.Add(UiRectItem{});  // something drawn before: the pass appends after it
    UiPainter::Paint(list, 1280, 720);

    const auto& items = list.Items();
    ASSERT_EQ(items.size(), 6u);
    ASSERT_TRUE(std::holds_alternative<UiRectItem>(items[1]));
    const auto& backdrop = std::get<UiRectItem>(items[1]);
    EXPECT_FLOAT_EQ(backdrop.rect.width, 1280);
    EXPECT_FLOAT_EQ(backdrop.colour.r, 0.5f);

    const auto& panel = std::get<UiRectItem>(items[2]);
    EXPECT_FLOAT_EQ(panel.rect.x, 200);
    EXPECT_FLOAT_EQ(panel.rect.y, 150);
    EXPECT_EQ(panel.texture, nullptr);
    EXPECT_EQ(panel.fill, UiFill::None);

    const auto& image = std::get<UiRectItem>(items[3]);
    EXPECT_EQ(image.texture, sprite);

    const auto& dial = std::get<UiRectItem>(items[4]);
    EXPECT_EQ(dial.fill, UiFill::RadialClockwise);
    EXPECT_NEAR(dial.fillAmount, 1.0f / 3, 1e-6f);

    ASSERT_TRUE(std::holds_alternative<UiTextItem>(items[5]));
    const auto& title = std::get<UiTextItem>(items[5]);
    EXPECT_EQ(title.text, "DINO");
    EXPECT_EQ(title.style, FontStyle::Bold);
    EXPECT_FLOAT_EQ(title.size, 48);
    EXPECT_EQ(title.align, TextAlign::Centre);
    EXPECT_EQ(title.verticalAlign, VerticalAlign::Middle);
}

TEST_F(PaintedListTest, ASpriteKeepsItsProportionsWhenAsked) {
    // A 2:1 picture in the 100x100 image at the screen's centre.
    engine::GameObject* canvas = BuildSampleInterface(nullptr);
    auto wide = std::make_shared<Texture>(engine::Bitmap(64, 32));
    struct Case {
        bool preserve;
        UiRect rect;
    };
    for (Case c : {Case{false, {590, 310, 100, 100}}, Case{true, {590, 335, 100, 50}}}) {
        SCOPED_TRACE(c.preserve);
        SetSampleSprite(canvas, wide, c.preserve);
        UiDrawList list;
        UiPainter::Paint(list, 1280, 720);
        const auto& item = std::get<UiRectItem>(list.Items()[2]);
        EXPECT_EQ(item.texture, wide);
        EXPECT_FLOAT_EQ(item.rect.x, c.rect.x);
        EXPECT_FLOAT_EQ(item.rect.y, c.rect.y);
        EXPECT_FLOAT_EQ(item.rect.width, c.rect.width);
        EXPECT_FLOAT_EQ(item.rect.height, c.rect.height);
    }
}

TEST_F(PaintedListTest, TheRendererBuildsTrianglesForEveryPiece) {
    BuildSampleInterface(Texture::Solid({0, 1, 0, 1}));
    UiDrawList list;
    UiPainter::Paint(list, 1280, 720);
    UiGeometry geometry;
    geometry.Build(list);
    // The backdrop, the panel and the sprite are two triangles each, the four glyphs two each,
    // and a third of the dial's sweep adds its share.
    EXPECT_GT(geometry.TriangleCount(), 6u + 8u);
    bool spriteBatch = false;
    for (const UiBatch& b : geometry.Batches()) spriteBatch = spriteBatch || (b.texture && b.texture->Width() == 1);
    EXPECT_TRUE(spriteBatch);
}

}  // namespace
}  // namespace uitest
