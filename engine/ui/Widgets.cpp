#include "engine/ui/Widgets.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void Scrollbar::OnDrag(Vec2, Vec2 delta) {
    auto* rt = GetComponent<RectTransform>();
    if (!rt) return;
    Rect r = rt->ScreenRect();
    float length = direction == Direction::LeftToRight ? r.width : r.height;
    if (length <= 0) return;
    SetValue(value_ + (direction == Direction::LeftToRight ? delta.x : delta.y) / length);
}

void ScrollRect::SetNormalizedPosition(float v) {
    position_ = Math::Clamp01(v);
    if (scrollbar) scrollbar->SetValue(position_);
}

void ScrollRect::OnDrag(Vec2, Vec2 delta) {
    auto* view = GetComponent<RectTransform>();
    auto* row = content ? dynamic_cast<RectTransform*>(content.Get()) : nullptr;
    if (!view || !row) return;
    float spare = horizontal ? row->ScreenRect().width - view->ScreenRect().width
                             : row->ScreenRect().height - view->ScreenRect().height;
    if (spare <= 0) return;
    // Dragging the row left shows what lies to the right.
    SetNormalizedPosition(position_ - (horizontal ? delta.x : -delta.y) / spare);
}

void ScrollRect::LateUpdate() {
    if (scrollbar && scrollbar->value() != position_) position_ = scrollbar->value();
    auto* view = GetComponent<RectTransform>();
    auto* row = content ? dynamic_cast<RectTransform*>(content.Get()) : nullptr;
    if (!view || !row) return;
    Rect v = view->CanvasRect();
    Rect r = row->CanvasRect();
    float spare = std::max(0.0f, horizontal ? r.width - v.width : r.height - v.height);
    Vec2 p = row->anchoredPosition();
    if (horizontal) p.x = -spare * position_;
    else p.y = spare * position_;
    row->SetAnchoredPosition(p);
}

}  // namespace engine
