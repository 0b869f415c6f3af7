/*
 * Turns the values of sliding widgets into layout: a value is held to 0..1, then written as the
 * anchors of a handle or fill, or as the anchored position of scrolled content. The slider's and
 * scrollbar's setters place their child first and tell listeners last, and LateUpdate repeats the
 * placement. A ScrollRect shares its position with its scrollbar, if it has one.
 */
#include "engine/ui/Widgets.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {
// Null for an unset reference and also for a component of another type; callers then skip the
// placement.
RectTransform* AsRect(const Ref<Component>& c) { return c ? dynamic_cast<RectTransform*>(c.Get()) : nullptr; }
}  // namespace

Graphic* Button::TargetGraphic() const {
    if (targetGraphic) return targetGraphic.Get();
    return GetComponent<Graphic>();
}

void Scrollbar::SetValue(float v) {
    v = Math::Clamp01(v);
    if (v == value_) return;
    value_ = v;
    PlaceHandle();
    onValueChanged.Invoke(v);
}

void Scrollbar::PlaceHandle() {
    RectTransform* handle = AsRect(handleRect);
    if (!handle) return;
    float share = Math::Clamp01(size);
    // With size 0.2 and value 0.5, lo is 0.4 and the handle covers 0.4 to 0.6; at value 1 it ends
    // exactly at the track's end.
    float lo = value_ * (1 - share);
    if (direction == Direction::LeftToRight) {
        handle->anchorMin = {lo, 0};
        handle->anchorMax = {lo + share, 1};
    } else {
        handle->anchorMin = {0, lo};
        handle->anchorMax = {1, lo + share};
    }
}

void Scrollbar::OnDrag(Vec2, Vec2 delta) {
    auto* rt = GetComponent<RectTransform>();
    if (!rt) return;
    Rect r = rt->ScreenRect();
    // The handle travels the part of the track it does not cover itself.
    float travel = (direction == Direction::LeftToRight ? r.width : r.height) * (1 - Math::Clamp01(size));
    if (travel <= 0) return;
    SetValue(value_ + (direction == Direction::LeftToRight ? delta.x : delta.y) / travel);
}

void ScrollRect::SetNormalizedPosition(float v) {
    position_ = Math::Clamp01(v);
    if (scrollbar) scrollbar->SetValue(position_);
}

void ScrollRect::OnDrag(Vec2, Vec2 delta) {
    auto* view = GetComponent<RectTransform>();
    RectTransform* row = AsRect(content);
    if (!view || !row) return;
    Rect v = view->ScreenRect();
    Rect r = row->ScreenRect();
    float spare = horizontal ? r.width - v.width : r.height - v.height;
    if (spare <= 0) return;
    // The row follows the finger: dragging it left (or up) shows what lies further on.
    SetNormalizedPosition(position_ - (horizontal ? delta.x : delta.y) / spare);
}

void ScrollRect::LateUpdate() {
    // The scrollbar wins when the two differ, which is how dragging its handle moves the row.
    // SetNormalizedPosition pushes its value to the bar for this reason: otherwise it would be
    // undone here.
    if (scrollbar && scrollbar->value() != position_) position_ = scrollbar->value();
    auto* view = GetComponent<RectTransform>();
    RectTransform* row = AsRect(content);
    if (!view || !row) return;
    Rect v = view->CanvasRect();
    Rect r = row->CanvasRect();
    // At 0 the row's left (bottom) edge meets the view's; at 1 its right (top) edge does.
    float spare = std::max(0.0f, horizontal ? r.width - v.width : r.height - v.height);
    // A row 500 wide in a view 200 wide has 300 to spare, so position 0.5 puts its left edge 150
    // left of the view's. The shift is only the distance still missing, 0 for a row already in
    // place.
    float shift = horizontal ? (v.x - spare * position_) - r.x : (v.y - spare * position_) - r.y;
    // The row's position is in its parent's units; the parent may be scaled (a growing panel).
    Transform* parentT = row->transform->Parent();
    auto* parent = parentT ? parentT->gameObject->GetComponent<RectTransform>() : nullptr;
    Vec2 parentScale = parent ? parent->CanvasScale() : Vec2(1);
    float k = horizontal ? parentScale.x : parentScale.y;
    // A parent scaled to 0 has no units to convert the shift into, and the division below would
    // break the position.
    if (k == 0) return;
    Vec2 p = row->anchoredPosition();
    (horizontal ? p.x : p.y) += shift / k;
    row->SetAnchoredPosition(p);
}

}  // namespace engine

namespace engine {

void Slider::SetValue(float v) {
    v = Math::Clamp01(v);
    if (v == value_) return;
    value_ = v;
    PlaceFill();
    onValueChanged.Invoke(v);
}

void Slider::SetFromPointer(Vec2 screenPos) {
    if (!interactable) return;
    auto* rt = GetComponent<RectTransform>();
    if (!rt) return;
    Rect r = rt->ScreenRect();
    // On a track that starts at 100 and is 200 wide, a press at 150 gives 0.25; SetValue clamps a
    // drag past either end.
    if (r.width > 0) SetValue((screenPos.x - r.x) / r.width);
}

bool Slider::OnFocusMove(FocusDirection direction) {
    if (direction != FocusDirection::Left && direction != FocusDirection::Right) return false;
    // Left and right count as handled even when the slider is not interactable; only the value
    // stays put.
    if (interactable) SetValue(value_ + (direction == FocusDirection::Right ? step : -step));
    return true;
}

void Slider::PlaceFill() {
    if (RectTransform* fill = AsRect(fillRect)) {
        fill->anchorMin = {0, 0};
        fill->anchorMax = {value_, 1};
    }
}

}  // namespace engine
