// Where rectangles land: anchors in the parent, position and scale from the Transform (so panels
// slide and grow), and the 1280x720 canvas scaled to other screens.
#include <gtest/gtest.h>

#include <vector>

#include "tests/ui/UiFixture.h"

namespace uitest {
namespace {

using engine::GameObject;
using engine::Rect;
using engine::RectTransform;

// The tolerance of a thousandth of a unit leaves room for float rounding, as in the case where a
// third of 1280 has no exact value.
void ExpectRect(const Rect& r, float x, float y, float w, float h) {
    EXPECT_NEAR(r.x, x, 1e-3f);
    EXPECT_NEAR(r.y, y, 1e-3f);
    EXPECT_NEAR(r.width, w, 1e-3f);
    EXPECT_NEAR(r.height, h, 1e-3f);
}

class LayoutTest : public UiFixture {};

TEST_F(LayoutTest, AnchorsPivotAndPositionPlaceTheRectangleInItsParent) {
    struct Case {
        const char* name;
        Vec2 anchorMin, anchorMax, pivot, position, size;
        Rect expected;  ///< canvas units, bottom-left corner
    };
    // Along each axis the size is the parent's length times the anchor span, plus the size field.
    // The pivot then lands at its own fraction of the anchor span, plus the position. For
    // "stretched across the bottom" the width is 1280 - 40 = 1240, the pivot sits at 640, and x is
    // 640 - 0.5 * 1240 = 20. With both anchors on one point the span is zero: "top-right corner"
    // gives x = 1280 - 20 - 200 = 1060.
    const std::vector<Case> cases = {
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}, {540, 310, 200, 100}},
        {"centred, moved", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, -50}, {200, 100}, {640, 260, 200, 100}},
        {"bottom-left corner, pivot there", {0, 0}, {0, 0}, {0, 0}, {20, 10}, {200, 100}, {20, 10, 200, 100}},
        {"top-right corner, pivot there", {1, 1}, {1, 1}, {1, 1}, {-20, -10}, {200, 100}, {1060, 610, 200, 100}},
        {"stretched across the bottom", {0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {-40, 80}, {20, 0, 1240, 80}},
        {"stretched over everything", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {0, 0, 1280, 720}},
        {"left third, full height", {0, 0}, {1.0f / 3, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {0, 0, 1280.0f / 3, 720}},
    };
    GameObject* canvas = Canvas();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The anchor, position and size passed here are placeholders, since each one is
        // overwritten from the case below.
        GameObject* o = Panel(canvas, c.name, {0.5f, 0.5f}, {0, 0}, {1, 1});
        auto* rt = o->GetComponent<RectTransform>();
        rt->anchorMin = c.anchorMin;
        rt->anchorMax = c.anchorMax;
        rt->pivot = c.pivot;
        rt->sizeDelta = c.size;
        rt->SetAnchoredPosition(c.position);
        ExpectRect(rt->CanvasRect(), c.expected.x, c.expected.y, c.expected.width, c.expected.height);
    }
}

TEST_F(LayoutTest, AChildIsPlacedInItsParentsRectangle) {
    GameObject* canvas = Canvas();
    GameObject* panel = Panel(canvas, "Panel", {0, 0}, {0, 0}, {400, 300});
    // With the pivot in the bottom-left corner, the position names that corner, so the panel
    // covers 100..500 by 50..350.
    panel->GetComponent<RectTransform>()->pivot = {0, 0};
    panel->GetComponent<RectTransform>()->SetAnchoredPosition({100, 50});
    GameObject* close = Panel(panel, "CloseBtn", {1, 1}, {-30, -30}, {40, 40});
    // The anchor is the panel's top-right corner (500, 350). The button's centre lies 30 in from
    // it on both axes and half its size is 20, which gives (450, 300).
    ExpectRect(close->GetComponent<RectTransform>()->CanvasRect(), 100 + 400 - 30 - 20, 50 + 300 - 30 - 20, 40, 40);
}

TEST_F(LayoutTest, MovingThePanelSlidesItAndItsChildren) {
    // A pop-up waits 1000 units above its place and slides down.
    GameObject* canvas = Canvas();
    GameObject* popUp = Panel(canvas, "PopUp", {0.5f, 0.5f}, {0, 1000}, {600, 400});
    GameObject* ok = Panel(popUp, "OkBtn", {0.5f, 0}, {0, 60}, {200, 80});
    auto* okRect = ok->GetComponent<RectTransform>();
    // The pop-up's bottom edge is at 360 - 200 + 1000 = 1160. The button's centre is 60 above that
    // and its half height is 40, so its own bottom is at 1180.
    ExpectRect(okRect->CanvasRect(), 540, 160 + 1000 + 20, 200, 80);
    // Only the pop-up moves. The button's local placement is untouched, so its new rectangle must
    // come from walking up to the parent again.
    popUp->transform->SetLocalPosition({0, 0, 0});
    ExpectRect(okRect->CanvasRect(), 540, 160 + 20, 200, 80);
}

TEST_F(LayoutTest, LayoutsWorkedOutInAPassAreWorkedOutAgainInTheNext) {
    GameObject* canvas = Canvas();
    GameObject* popUp = Panel(canvas, "PopUp", {0.5f, 0.5f}, {0, 1000}, {600, 400});
    auto* ok = Panel(popUp, "OkBtn", {0.5f, 0}, {0, 60}, {200, 80})->GetComponent<RectTransform>();
    {
        // The braces end this pass before the pop-up moves, because a rectangle worked out inside
        // a pass is kept and reused until the pass is over.
        RectTransform::LayoutPass pass;
        ExpectRect(ok->CanvasRect(), 540, 1180, 200, 80);
        ExpectRect(ok->CanvasRect(), 540, 1180, 200, 80);  // the kept one
    }
    popUp->transform->SetLocalPosition({0, 0, 0});
    ExpectRect(ok->CanvasRect(), 540, 180, 200, 80);
    // A second pass must start with nothing kept from the first, or this would still read 1180.
    RectTransform::LayoutPass pass;
    ExpectRect(ok->CanvasRect(), 540, 180, 200, 80);
}

TEST_F(LayoutTest, ScaleGrowsARectangleAboutItsPivotWithEverythingInside) {
    GameObject* canvas = Canvas();
    GameObject* panel = Panel(canvas, "Panel", {0.5f, 0.5f}, {0, 0}, {600, 400});  // 340..940 x 160..560
    GameObject* corner = Panel(panel, "Corner", {0, 0}, {50, 50}, {100, 100});        // centre (390, 210)
    auto* cornerRect = corner->GetComponent<RectTransform>();
    struct Case {
        float scale;
        Rect panel, corner;
    };
    // Points move towards or away from the panel's pivot at (640, 360). At 0.5 the corner's centre
    // goes from 390 to 640 - 250 * 0.5 = 515, and half its shrunken width is 25, so x is 490. At 0
    // both rectangles collapse onto the pivot.
    for (Case c : {Case{1, {340, 160, 600, 400}, {340, 160, 100, 100}}, Case{0.5f, {490, 260, 300, 200}, {490, 260, 50, 50}},
                   Case{0, {640, 360, 0, 0}, {640, 360, 0, 0}}, Case{1.5f, {190, 60, 900, 600}, {190, 60, 150, 150}}}) {
        SCOPED_TRACE(c.scale);
        panel->transform->SetLocalScale({c.scale, c.scale, 1});
        Rect p = panel->GetComponent<RectTransform>()->CanvasRect();
        ExpectRect(p, c.panel.x, c.panel.y, c.panel.width, c.panel.height);
        ExpectRect(cornerRect->CanvasRect(), c.corner.x, c.corner.y, c.corner.width, c.corner.height);
        EXPECT_NEAR(cornerRect->CanvasScale().x, c.scale, 1e-6f);
    }
    // The child's own scale adds to its parent's.
    panel->transform->SetLocalScale({0.5f, 0.5f, 1});
    corner->transform->SetLocalScale({2, -1, 1});
    // The two scales multiply along the chain: 0.5 * 2 = 1 across and 0.5 * -1 = -0.5 up.
    EXPECT_NEAR(cornerRect->CanvasScale().x, 1, 1e-6f);
    EXPECT_NEAR(cornerRect->CanvasScale().y, -0.5f, 1e-6f);
    // The centre stays at (515, 285), since the child scales about its own pivot. The negative
    // scale flips the child but its height is still reported as a positive 50.
    ExpectRect(cornerRect->CanvasRect(), 490 + 25 - 50, 260 + 25 - 25, 100, 50);
}

TEST_F(LayoutTest, TheCanvasScalesTheReferenceLayoutToTheScreen) {
    // Height decides the scale: a wider screen gets more room at the sides, never a squashed page.
    struct Case {
        const char* name;
        int width, height;
        float scale, canvasWidth;
    };
    // The scale is height / 720 and the canvas width is screen width / scale. The wide phone gets
    // 2400 / 1.5 = 1600 units, and the 4:3 screen gets 1024 / 1.0667 = 960, fewer than the
    // reference.
    const std::vector<Case> cases = {
        {"reference", 1280, 720, 1, 1280},
        {"full HD", 1920, 1080, 1.5f, 1280},
        {"small", 640, 360, 0.5f, 1280},
        {"wide phone", 2400, 1080, 1.5f, 1600},
        {"old 4:3", 1024, 768, 768.0f / 720, 960},
    };
    GameObject* canvas = Canvas();
    auto* corner = Panel(canvas, "Coins", {1, 1}, {-20, -20}, {200, 60})->GetComponent<RectTransform>();
    corner->pivot = {1, 1};
    auto* middle = Panel(canvas, "Title", {0.5f, 0.5f}, {0, 0}, {400, 100})->GetComponent<RectTransform>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The screen size is global state read when a rectangle is asked for, so the same widgets
        // serve each case without being rebuilt.
        engine::Screen::width = c.width;
        engine::Screen::height = c.height;
        auto* cv = canvas->GetComponent<engine::Canvas>();
        EXPECT_NEAR(cv->ScaleFactor(), c.scale, 1e-5f);
        EXPECT_NEAR(cv->CanvasSize().x, c.canvasWidth, 1e-2f);
        // Pinned to the top-right corner, 20 units in.
        Rect r = corner->ScreenRect();
        // Offsets scale with the page: on the wide phone the 20 units become 30 pixels, so the
        // right edge is at 2370.
        EXPECT_NEAR(r.x + r.width, c.width - 20 * c.scale, 1e-2f);
        EXPECT_NEAR(r.y + r.height, c.height - 20 * c.scale, 1e-2f);
        EXPECT_NEAR(r.width, 200 * c.scale, 1e-2f);
        // Centred stays centred.
        EXPECT_NEAR(middle->ScreenRect().Center().x, c.width / 2.0f, 1e-2f);
        EXPECT_NEAR(middle->ScreenRect().Center().y, c.height / 2.0f, 1e-2f);
    }
}

TEST_F(LayoutTest, TouchesFindButtonsWhereTheyAreDrawnOnAnyScreen) {
    GameObject* canvas = Canvas();
    int clicks = 0;
    engine::Button* button = ButtonAt(canvas, "PlayBtn", {0, 0}, {200, 100}, &clicks);
    auto* rt = button->GetComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = {1, 0};
    rt->pivot = {1, 0};
    for (auto [w, h] : {std::pair{1280, 720}, std::pair{1920, 1080}, std::pair{2400, 1080}}) {
        engine::Screen::width = w;
        engine::Screen::height = h;
        float k = h / 720.0f;
        clicks = 0;
        // Touches count y upwards from the bottom, as the layout does. At 2400x1080 k is 1.5, so
        // the button starts at x = 2100; this tap lands at 2250 and the next one at 2070, just
        // outside.
        Tap({w - 100 * k, 50 * k});  // the button's centre on this screen
        Tap({w - 220 * k, 50 * k});  // left of it
        EXPECT_EQ(clicks, 1) << w << "x" << h;
    }
}

}  // namespace
}  // namespace uitest
