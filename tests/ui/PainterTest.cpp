// What the interface hands the renderer: rectangles and texts in screen pixels from the top-left,
// in drawing order, with fills, tints, scale and alignment applied.
#include "engine/ui/UiPainter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "tests/ui/UiFixture.h"

namespace uitest {
namespace {

using engine::GameObject;
using engine::Image;
using engine::UiShape;

void ExpectRect(const engine::UiRect& r, float x, float y, float w, float h) {
    EXPECT_NEAR(r.x, x, 1e-3f);
    EXPECT_NEAR(r.y, y, 1e-3f);
    EXPECT_NEAR(r.width, w, 1e-3f);
    EXPECT_NEAR(r.height, h, 1e-3f);
}

// Serves colours as well as texture rectangles, whose components are left, top, right and bottom.
void ExpectVec(Vec4 v, Vec4 expected) {
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(v[i], expected[i], 1e-4f) << "component " << i;
}

class PainterTest : public UiFixture {
protected:
    // Collects afresh on each call, so a test can change a field and see its effect in the next
    // shape without running a frame, unless the change comes from input.
    std::vector<UiShape> Paint() {
        std::vector<UiShape> shapes;
        engine::UiPainter::Collect(shapes);
        return shapes;
    }
    // Gives the drawing order as object names, first drawn first.
    std::vector<std::string> Names() {
        std::vector<std::string> names;
        for (const UiShape& s : Paint()) names.push_back(s.source->gameObject->name);
        return names;
    }
    /// The one shape drawn for the widget, or a failure.
    UiShape Only(const engine::Graphic* g) {
        // Gathers every match, so a widget drawn twice fails as surely as one not drawn. The check
        // is an EXPECT because gtest's ASSERT macros need a void function; the empty shape
        // returned on failure keeps front() from being called on an empty vector.
        std::vector<UiShape> found;
        for (UiShape& s : Paint())
            if (s.source == g) found.push_back(s);
        EXPECT_EQ(found.size(), 1u);
        return found.empty() ? UiShape{} : found.front();
    }
};

TEST_F(PainterTest, AnImageIsARectangleInScreenPixelsFromTheTopLeft) {
    GameObject* canvas = Canvas();
    // 200x100 units, its centre 300 right of and 100 above the screen's centre.
    Image* image = ImageAt(canvas, "Badge", {300, 100}, {200, 100}, {1, 0.5f, 0, 0.75f});
    // Layout counts y upwards but shapes count it downwards. The centre is at (640 + 300, 360 -
    // 100) = (940, 260), and taking off half the size gives (840, 210).
    UiShape s = Only(image);
    EXPECT_EQ(s.kind, UiShape::Kind::Rect);
    ExpectRect(s.rect, 840, 210, 200, 100);
    ExpectVec(s.color, {1, 0.5f, 0, 0.75f});
    EXPECT_EQ(s.texture, nullptr);

    engine::Screen::width = 1920;
    engine::Screen::height = 1080;
    // At 1.5 pixels per unit, the offset from the centre and the size both grow: the result is
    // (1260, 315), 300 by 150.
    ExpectRect(Only(image).rect, 960 + 450 - 150, 540 - 150 - 75, 300, 150);
}

TEST_F(PainterTest, CanvasesDrawBySortingOrderAndParentsBeforeChildren) {
    // The canvas with the higher order is made first, so creation order alone could not give the
    // expected result.
    GameObject* popUps = Canvas("PopUps", 5);
    GameObject* page = Canvas("Page", 0);
    ImageAt(popUps, "PopUp", {0, 0}, {100, 100});
    Image* panel = ImageAt(page, "Panel", {0, 0}, {600, 400});
    ImageAt(panel->gameObject, "PanelChild", {0, 0}, {50, 50});
    ImageAt(page, "Footer", {0, -300}, {600, 50});
    EXPECT_EQ(Names(), (std::vector<std::string>{"Panel", "PanelChild", "Footer", "PopUp"}));

    // Raising the page above the pop-ups' 5 moves its whole subtree to the end, with the order
    // inside it unchanged.
    page->GetComponent<engine::Canvas>()->sortingOrder = 9;
    EXPECT_EQ(Names(), (std::vector<std::string>{"PopUp", "Panel", "PanelChild", "Footer"}));
}

TEST_F(PainterTest, HiddenDisabledAndInvisibleWidgetsAreNotDrawn) {
    GameObject* canvas = Canvas();
    Image* shown = ImageAt(canvas, "Shown", {0, 0}, {100, 100});
    Image* hidden = ImageAt(canvas, "Hidden", {0, 0}, {100, 100});
    hidden->gameObject->SetActive(false);
    // This child is active itself and is left out only because its parent is hidden.
    ImageAt(hidden->gameObject, "UnderHidden", {0, 0}, {10, 10});
    ImageAt(canvas, "Disabled", {0, 0}, {100, 100})->SetEnabled(false);
    // Zero alpha here and zero height on the next widget each leave nothing to see, so no shape is
    // produced for them.
    ImageAt(canvas, "Clear", {0, 0}, {100, 100}, {1, 1, 1, 0});
    ImageAt(canvas, "Flat", {0, 0}, {100, 0});
    (void)shown;
    EXPECT_EQ(Names(), (std::vector<std::string>{"Shown"}));
    // Switching off the canvas removes even the widget that was drawn a moment ago.
    canvas->GetComponent<engine::Canvas>()->SetEnabled(false);
    EXPECT_TRUE(Paint().empty());
}

TEST_F(PainterTest, LinearFillsCropTheRectangleAndItsTexture) {
    struct Case {
        const char* name;
        Image::FillMethod method;
        int origin;
        float amount;
        engine::UiRect rect;  ///< of a 200x100 image whose top-left is at (540, 310)
        Vec4 uv;
    };
    // The rectangle and the texture are cut by the same share, so the picture is cropped and not
    // squeezed. Texture v runs down from the top: the bottom 40% starts at y = 310 + 60 = 370 and
    // shows v from 0.6 to 1. The right quarter starts at x = 540 + 150 = 690 and shows u from 0.75
    // to 1.
    const std::vector<Case> cases = {
        {"from the left, a quarter", Image::FillMethod::Horizontal, 0, 0.25f, {540, 310, 50, 100}, {0, 0, 0.25f, 1}},
        {"from the right, a quarter", Image::FillMethod::Horizontal, 1, 0.25f, {690, 310, 50, 100}, {0.75f, 0, 1, 1}},
        {"from the left, full", Image::FillMethod::Horizontal, 0, 1, {540, 310, 200, 100}, {0, 0, 1, 1}},
        {"from the bottom, 40%", Image::FillMethod::Vertical, 0, 0.4f, {540, 370, 200, 40}, {0, 0.6f, 1, 1}},
        {"from the top, 40%", Image::FillMethod::Vertical, 1, 0.4f, {540, 310, 200, 40}, {0, 0, 1, 0.4f}},
    };
    GameObject* canvas = Canvas();
    Image* bar = ImageAt(canvas, "ProgressBar", {0, 0}, {200, 100});
    bar->type = Image::Type::Filled;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bar->fillMethod = c.method;
        bar->fillOrigin = c.origin;
        bar->SetFillAmount(c.amount);
        UiShape s = Only(bar);
        ExpectRect(s.rect, c.rect.x, c.rect.y, c.rect.width, c.rect.height);
        ExpectVec(s.uvRect, c.uv);
        EXPECT_EQ(s.sweep, engine::UiSweep::None);
    }
    // An amount of zero yields no shape at all, which is why the whole list is checked here;
    // Only() would report a failure.
    bar->SetFillAmount(0);
    EXPECT_TRUE(Paint().empty());
}

TEST_F(PainterTest, ARadialFillSweepsFromItsOriginInItsDirection) {
    struct Case {
        const char* name;
        int origin;
        bool clockwise;
        float rotation;  ///< the renderer's sweep starts straight up
        float width, height;
        engine::UiSweep sweep;
    };
    const float pi = engine::Math::Pi;
    // Rotation turns the straight-up start clockwise, so pi / 2 points it right and -pi / 2 left.
    // A quarter turn swaps the sides, so the 160x120 dial is handed over as 120x160 and covers
    // 160x120 again once turned. The half turn needs no swap.
    const std::vector<Case> cases = {
        {"from the top, clockwise", 2, true, 0, 160, 120, engine::UiSweep::Clockwise},
        {"from the bottom, clockwise", 0, true, pi, 160, 120, engine::UiSweep::Clockwise},
        {"from the right, counter-clockwise", 1, false, pi / 2, 120, 160, engine::UiSweep::CounterClockwise},
        {"from the left, clockwise", 3, true, -pi / 2, 120, 160, engine::UiSweep::Clockwise},
    };
    GameObject* canvas = Canvas();
    Image* dial = ImageAt(canvas, "Resumefillimg", {0, 0}, {160, 120});
    dial->type = Image::Type::Filled;
    dial->fillMethod = Image::FillMethod::Radial360;
    dial->SetFillAmount(0.6f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dial->fillOrigin = c.origin;
        dial->fillClockwise = c.clockwise;
        UiShape s = Only(dial);
        EXPECT_EQ(s.sweep, c.sweep);
        // Unlike a linear fill, the amount is passed on for the renderer to sweep, and the
        // rectangle is not cropped.
        EXPECT_NEAR(s.fillAmount, 0.6f, 1e-6f);
        EXPECT_NEAR(s.transform.rotation, c.rotation, 1e-6f);
        // Turned about the widget's centre, the shape covers the widget's rectangle.
        EXPECT_NEAR(s.rect.x + s.rect.width / 2, 640, 1e-3f);
        EXPECT_NEAR(s.rect.y + s.rect.height / 2, 360, 1e-3f);
        EXPECT_NEAR(s.rect.width, c.width, 1e-3f);
        EXPECT_NEAR(s.rect.height, c.height, 1e-3f);
    }
}

TEST_F(PainterTest, TextTakesTheCanvasScaleAndItsAlignment) {
    GameObject* canvas = Canvas();
    GameObject* label = Panel(canvas, "CoinsText", {0.5f, 0.5f}, {0, 0}, {400, 80});
    auto* text = label->AddComponent<engine::Text>();
    text->text = "1200";
    text->fontSize = 40;
    text->bold = true;
    text->color = {1, 0.9f, 0.2f, 1};
    struct Case {
        engine::TextAnchor anchor;
        engine::TextAlign align;
        engine::VerticalAlign vertical;
    };
    using engine::TextAlign;
    using engine::TextAnchor;
    using engine::VerticalAlign;
    // One anchor value splits into a horizontal and a vertical alignment, and the cases mix the
    // two so that neither can be mistaken for the other.
    const std::vector<Case> cases = {
        {TextAnchor::UpperLeft, TextAlign::Left, VerticalAlign::Top},
        {TextAnchor::MiddleCenter, TextAlign::Centre, VerticalAlign::Middle},
        {TextAnchor::LowerRight, TextAlign::Right, VerticalAlign::Bottom},
        {TextAnchor::MiddleRight, TextAlign::Right, VerticalAlign::Middle},
        {TextAnchor::UpperCenter, TextAlign::Centre, VerticalAlign::Top},
    };
    for (const Case& c : cases) {
        text->alignment = c.anchor;
        UiShape s = Only(text);
        EXPECT_EQ(s.align, c.align);
        EXPECT_EQ(s.verticalAlign, c.vertical);
    }
    UiShape s = Only(text);
    EXPECT_EQ(s.kind, UiShape::Kind::Text);
    EXPECT_EQ(s.text, "1200");
    EXPECT_EQ(s.style, engine::FontStyle::Bold);
    EXPECT_NEAR(s.fontSize, 40, 1e-4f);
    ExpectRect(s.rect, 440, 320, 400, 80);

    engine::Screen::width = 1920;
    engine::Screen::height = 1080;
    s = Only(text);
    // The canvas scale goes into the font size itself, 40 * 1.5 = 60, and the 400x80 box becomes
    // 600x120 about the new centre (960, 540).
    EXPECT_NEAR(s.fontSize, 60, 1e-4f);
    ExpectRect(s.rect, 660, 480, 600, 120);
}

TEST_F(PainterTest, AGrowingPanelScalesItsTextAsAWholeAndItsImagesInPlace) {
    // A pop-up halfway through growing in: its text keeps its layout size and font size and is
    // scaled as a whole; its image is simply smaller.
    GameObject* canvas = Canvas();
    Image* popUp = ImageAt(canvas, "PopUp", {0, 0}, {600, 400});
    GameObject* label = Panel(popUp->gameObject, "Desc", {0.5f, 0.5f}, {0, 100}, {500, 100});
    auto* text = label->AddComponent<engine::Text>();
    text->text = "Rate us!";
    text->fontSize = 36;
    // Set on the pop-up alone; the label inherits it as a child.
    popUp->transform->SetLocalScale({0.5f, 0.5f, 1});
    UiShape box = Only(popUp);
    ExpectRect(box.rect, 490, 260, 300, 200);
    UiShape words = Only(text);
    // The panel's scale stays out of the font size and travels in the shape's transform, in
    // contrast to the canvas scale.
    EXPECT_NEAR(words.fontSize, 36, 1e-4f);
    EXPECT_NEAR(words.transform.scale.x, 0.5f, 1e-6f);
    EXPECT_NEAR(words.transform.scale.y, 0.5f, 1e-6f);
    // Centred where the scaled label is: 50 units above the centre; sized as if unscaled.
    EXPECT_NEAR(words.rect.x + words.rect.width / 2, 640, 1e-3f);
    // The label's offset of 100 is halved by the parent's scale, and up the screen means a smaller
    // y. The 500x100 box is the size before the transform halves it.
    EXPECT_NEAR(words.rect.y + words.rect.height / 2, 360 - 50, 1e-3f);
    EXPECT_NEAR(words.rect.width, 500, 1e-3f);
    EXPECT_NEAR(words.rect.height, 100, 1e-3f);
}

TEST_F(PainterTest, AMirroredImageShowsItsTextureTheOtherWayRound) {
    GameObject* canvas = Canvas();
    Image* arrow = ImageAt(canvas, "Arrow", {0, 0}, {100, 50});
    arrow->type = Image::Type::Filled;
    arrow->SetFillAmount(0.5f);  // the left half of the widget: on screen, the right half once mirrored
    arrow->transform->SetLocalScale({-1, 1, 1});
    UiShape s = Only(arrow);
    // Unmirrored, the image spans x 590..690 and its filled half 590..640. Mirroring about the
    // centre at 640 moves that half to 640..690.
    ExpectRect(s.rect, 640, 335, 50, 50);
    // Left and right u are swapped: the rectangle's left edge shows the middle of the texture and
    // its right edge shows u = 0.
    ExpectVec(s.uvRect, {0.5f, 0, 0, 1});
}

TEST_F(PainterTest, AButtonTintsItsGraphicWhilePressedAndWhenNotInteractable) {
    GameObject* canvas = Canvas();
    int clicks = 0;
    engine::Button* button = ButtonAt(canvas, "PlayBtn", {0, 0}, {200, 100}, &clicks);
    auto* image = button->GetComponent<Image>();
    image->color = {0.5f, 1, 1, 1};
    ExpectVec(Only(image).color, {0.5f, 1, 1, 1});

    // The touch takes effect when the next frame runs, so the tint is read only after Frame().
    Down(Centre());
    Frame();
    // The tint multiplies the image's own colour, so red is 0.5 * 0.784 = 0.392 and the full
    // channels become 0.784.
    ExpectVec(Only(image).color, {0.5f * 0.784f, 0.784f, 0.784f, 1});
    Up(Centre());
    Frame();
    ExpectVec(Only(image).color, {0.5f, 1, 1, 1});

    button->interactable = false;
    // No frame is needed here, as the tint follows the flag when the shapes are collected. This
    // state also halves the alpha.
    ExpectVec(Only(image).color, {0.5f * 0.784f, 0.784f, 0.784f, 0.5f});

    // A button may tint a graphic elsewhere, such as its icon, and leave its own alone.
    Image* icon = ImageAt(button->gameObject, "Icon", {0, 0}, {50, 50});
    // The button is still not interactable, so the tint moves to the icon at once and the button's
    // own image returns to its plain colour.
    button->targetGraphic = icon;
    ExpectVec(Only(image).color, {0.5f, 1, 1, 1});
    ExpectVec(Only(icon).color, {0.784f, 0.784f, 0.784f, 0.5f});
}

}  // namespace
}  // namespace uitest
