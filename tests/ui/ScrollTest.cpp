// The scroll bar and the scrolling row of level icons it drives.
#include <gtest/gtest.h>

#include <vector>

#include "engine/ui/UiPainter.h"
#include "tests/ui/UiFixture.h"

namespace uitest {
namespace {

using engine::GameObject;
using engine::RectTransform;
using engine::Scrollbar;
using engine::ScrollRect;

class ScrollTest : public UiFixture {
protected:
    /// A 600-unit-wide view in the middle of the screen holding a row of `icons` 200-unit icons
    /// (buttons), with a scroll bar under it.
    void BuildRow(int icons) {
        GameObject* canvas = Canvas();
        view = Panel(canvas, "View", {0.5f, 0.5f}, {0, 0}, {600, 200});
        view->AddComponent<engine::Image>()->color = {0.2f, 0.2f, 0.2f, 1};
        view->AddComponent<engine::RectMask>();
        GameObject* row = Panel(view, "Row", {0, 0.5f}, {0, 0}, {200.0f * icons, 200});
        row->GetComponent<RectTransform>()->pivot = {0, 0.5f};
        clicks.assign(icons, 0);
        for (int i = 0; i < icons; ++i) {
            engine::Button* icon = ButtonAt(row, "Level" + std::to_string(i + 1), {0, 0}, {180, 180}, &clicks[i]);
            auto* rt = icon->GetComponent<RectTransform>();
            rt->anchorMin = rt->anchorMax = {0, 0.5f};
            rt->SetAnchoredPosition({100.0f + 200.0f * i, 0});
        }
        GameObject* barObject = Panel(canvas, "AllLevels", {0.5f, 0.5f}, {0, -150}, {600, 30});
        barObject->AddComponent<engine::Image>();
        bar = barObject->AddComponent<Scrollbar>();
        GameObject* handle = Panel(barObject, "Handle", {0, 0}, {0, 0}, {0, 0});
        handle->AddComponent<engine::Image>();
        bar->handleRect = handle->GetComponent<RectTransform>();
        scroll = view->AddComponent<ScrollRect>();
        scroll->content = row->GetComponent<RectTransform>();
        scroll->scrollbar = bar;
        Frame();
    }
    /// Screen x of icon i's centre.
    float IconX(int i) {
        auto* row = dynamic_cast<RectTransform*>(scroll->content.Get());
        return row->transform->Children()[i]->gameObject->GetComponent<RectTransform>()->ScreenRect().Center().x;
    }
    GameObject* view = nullptr;
    Scrollbar* bar = nullptr;
    ScrollRect* scroll = nullptr;
    std::vector<int> clicks;
};

TEST_F(ScrollTest, TheScrollbarClampsItsValueAndReportsOnlyChanges) {
    BuildRow(3);
    std::vector<float> heard;
    bar->onValueChanged.Add([&](float v) { heard.push_back(v); });
    for (float v : {0.5f, 0.5f, 1.5f, -0.25f, 0.0f}) bar->SetValue(v);
    EXPECT_EQ(heard, (std::vector<float>{0.5f, 1, 0}));
    EXPECT_EQ(bar->value(), 0);
}

TEST_F(ScrollTest, TheHandleCoversItsShareOfTheTrackWhereTheValueSays) {
    BuildRow(3);
    auto* handle = dynamic_cast<RectTransform*>(bar->handleRect.Get());
    engine::Rect track = bar->GetComponent<RectTransform>()->CanvasRect();
    bar->size = 0.25f;
    for (auto [value, left] : {std::pair{0.0f, 0.0f}, std::pair{0.5f, 0.375f}, std::pair{1.0f, 0.75f}}) {
        SCOPED_TRACE(value);
        bar->SetValue(value);
        Frame();
        engine::Rect h = handle->CanvasRect();
        EXPECT_NEAR(h.x, track.x + left * track.width, 1e-3f);
        EXPECT_NEAR(h.width, 0.25f * track.width, 1e-3f);
        EXPECT_NEAR(h.height, track.height, 1e-3f);
    }
}

TEST_F(ScrollTest, TheScrollbarMovesTheRowFromItsFirstIconToItsLast) {
    // Ten icons, 2000 units of row in a 600-unit view: 1400 to scroll.
    BuildRow(10);
    const float viewLeft = 340, viewRight = 940;
    struct Case {
        float value;
        float firstIconCentre;
    };
    for (Case c : {Case{0, viewLeft + 100}, Case{0.5f, viewLeft + 100 - 700}, Case{1, viewLeft + 100 - 1400}}) {
        SCOPED_TRACE(c.value);
        bar->SetValue(c.value);
        Frame();
        EXPECT_NEAR(IconX(0), c.firstIconCentre, 1e-2f);
        EXPECT_NEAR(scroll->normalizedPosition(), c.value, 1e-6f);
    }
    EXPECT_NEAR(IconX(9), viewRight - 100, 1e-2f);  // at 1 the last icon ends at the view's edge
}

TEST_F(ScrollTest, DraggingTheRowScrollsItAndTheIconUnderTheFingerIsNotClicked) {
    BuildRow(10);
    Vec2 start = Centre();  // over icon 2
    Down(start);
    Frame();
    for (int step = 1; step <= 7; ++step) {
        Move(start - Vec2(20.0f * step, 0));  // 140 px to the left
        Frame();
    }
    Up(start - Vec2(140, 0));
    Frame();
    for (int c : clicks) EXPECT_EQ(c, 0);
    // The row followed the finger all the way, 140 px of 1400 to spare: a tenth.
    EXPECT_NEAR(scroll->normalizedPosition(), 0.1f, 1e-4f);
    EXPECT_NEAR(IconX(0), 340 + 100 - 140, 1e-2f);
    EXPECT_NEAR(bar->value(), scroll->normalizedPosition(), 1e-6f);
}

TEST_F(ScrollTest, DraggingTheScrollbarChangesItsValue) {
    BuildRow(10);
    bar->size = 0.2f;  // 480 of the 600 px track are travel
    Vec2 start = Centre() + Vec2(-200, -150);
    Down(start);
    Frame();
    for (int step = 1; step <= 6; ++step) {
        Move(start + Vec2(40.0f * step, 0));
        Frame();
    }
    Up(start + Vec2(240, 0));
    Frame();
    // Once past the threshold the drag counts from the first move: 240 of 480.
    EXPECT_NEAR(bar->value(), 0.5f, 1e-3f);
}

TEST_F(ScrollTest, IconsOutsideTheViewAreNeitherDrawnNorTouched) {
    BuildRow(10);
    std::vector<engine::UiShape> shapes;
    engine::UiPainter::Collect(shapes);
    int iconsDrawn = 0;
    for (const engine::UiShape& s : shapes) {
        if (s.source->gameObject->name.rfind("Level", 0) != 0) continue;
        ++iconsDrawn;
        EXPECT_GE(s.rect.x, 340 - 1e-3f);
        EXPECT_LE(s.rect.x + s.rect.width, 940 + 1e-3f);
    }
    EXPECT_EQ(iconsDrawn, 3);  // icons 1 to 3 span 340..940

    // Half of icon 4 shows once the row moves by 100: it is cut at the view's edge, texture too.
    bar->SetValue(100.0f / 1400);
    Frame();
    engine::UiPainter::Collect(shapes);
    const engine::UiShape* cut = nullptr;
    for (const engine::UiShape& s : shapes)
        if (s.source->gameObject->name == "Level4") cut = &s;
    ASSERT_NE(cut, nullptr);
    EXPECT_NEAR(cut->rect.x + cut->rect.width, 940, 1e-2f);
    EXPECT_NEAR(cut->rect.width, 90, 1e-2f);  // icon 4 spans 850..1030 of which 850..940 shows
    EXPECT_NEAR(cut->uvRect.x, 0, 1e-4f);
    EXPECT_NEAR(cut->uvRect.z, 0.5f, 1e-4f);

    // A tap right of the view, where icon 5 would be, reaches nothing.
    Tap({1000, 360});
    for (int c : clicks) EXPECT_EQ(c, 0);
    Tap({930, 360});
    EXPECT_EQ(clicks[3], 1);
}

}  // namespace
}  // namespace uitest
