/*
 * Works out where a rectangle lands on the screen by climbing its parents. Layout gives an
 * unscaled rectangle plus the origin and scale that map it to canvas units; CanvasRect applies
 * them and ScreenRect converts the result to pixels. While a LayoutPass is open, results are kept
 * in each object's mutable fields, stamped with the pass number.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"

namespace engine {

namespace {
int openPasses = 0;
unsigned passNumber = 0;  ///< of the outermost pass open now; 0 is never a pass's
}  // namespace

RectTransform::LayoutPass::LayoutPass() {
    // Only the outermost pass takes a new number, so nested ones reuse its results. The second
    // increment skips 0 after a wrap, since 0 marks fields never filled.
    if (openPasses++ == 0 && ++passNumber == 0) ++passNumber;
}

RectTransform::LayoutPass::~LayoutPass() { --openPasses; }

Vec2 RectTransform::anchoredPosition() const { return Vec2(transform->LocalPosition()); }

void RectTransform::SetAnchoredPosition(Vec2 p) {
    Vec3 l = transform->LocalPosition();
    transform->SetLocalPosition({p.x, p.y, l.z});
}

void RectTransform::Stretch(float margin) {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    // A margin of 10 makes a 1280 wide parent give 1260. It is even on both sides only with the
    // pivot at 0.5; a pivot of 0 leaves it all at the right and top.
    sizeDelta = {-2 * margin, -2 * margin};
    SetAnchoredPosition({0, 0});
}

void RectTransform::Place(Vec2 anchor, Vec2 position, Vec2 size) {
    anchorMin = anchorMax = anchor;
    sizeDelta = size;
    SetAnchoredPosition(position);
}

Canvas* RectTransform::GetCanvas() const {
    if (openPasses > 0 && canvasPass_ == passNumber) return passCanvas_;
    Canvas* found = nullptr;
    for (Transform* t = transform; t && !found; t = t->Parent()) found = t->gameObject->GetComponent<Canvas>();
    if (openPasses > 0) {
        // The stamp, not the pointer, tells that the answer is known, so finding no canvas is
        // remembered too.
        canvasPass_ = passNumber;
        passCanvas_ = found;
    }
    return found;
}

void RectTransform::Layout(Rect& layout, Vec2& origin, Vec2& scale) const {
    if (openPasses > 0 && layoutPass_ == passNumber) {
        layout = passLayout_, origin = passOrigin_, scale = passScale_;
        return;
    }
    WorkOutLayout(layout, origin, scale);
    if (openPasses > 0) {
        layoutPass_ = passNumber;
        passLayout_ = layout, passOrigin_ = origin, passScale_ = scale;
    }
}

void RectTransform::WorkOutLayout(Rect& layout, Vec2& origin, Vec2& scale) const {
    // Layout coordinates ignore scale; a scale maps them about the pivot, for this rectangle and
    // everything inside it: canvas = origin + layout * scale.
    Transform* parentT = transform->Parent();
    RectTransform* parent = parentT ? parentT->gameObject->GetComponent<RectTransform>() : nullptr;
    if (gameObject->GetComponent<Canvas>() || !parent) {
        // A canvas fills the screen; a rectangle with no rectangle above it anchors in its canvas.
        Canvas* c = GetCanvas();
        Vec2 size = c ? c->CanvasSize() : Vec2(Canvas::referenceWidth, Canvas::referenceHeight);
        layout = {0, 0, size.x, size.y};
        origin = {0, 0};
        scale = {1, 1};
        // A canvas ignores its own anchors and scale here.
        if (gameObject->GetComponent<Canvas>() || !c) return;
    } else {
        parent->Layout(layout, origin, scale);
    }
    Rect p = layout;
    Vec2 lo{p.x + p.width * anchorMin.x, p.y + p.height * anchorMin.y};
    Vec2 hi{p.x + p.width * anchorMax.x, p.y + p.height * anchorMax.y};
    Vec2 size = (hi - lo) + sizeDelta;
    Vec2 pivotPos = lo + (hi - lo) * pivot + anchoredPosition();
    // In a 1280x720 parent, the default anchors, pivot and size at position (0, 0) put the pivot
    // at (640, 360) and give (590, 310, 100, 100).
    layout = {pivotPos.x - size.x * pivot.x, pivotPos.y - size.y * pivot.y, size.x, size.y};
    Vec3 s3 = transform->LocalScale();
    Vec2 s{s3.x, s3.y};
    // Keeps the pivot fixed: with pivot x 640 and scale 0.5, origin becomes 320, so edges 590 and
    // 690 map to 615 and 665, still centred on 640.
    origin = origin + pivotPos * scale * (Vec2(1) - s);
    scale = scale * s;
}

Rect RectTransform::CanvasRect() const {
    Rect layout;
    Vec2 origin, scale;
    Layout(layout, origin, scale);
    Vec2 a = origin + Vec2(layout.x, layout.y) * scale;
    Vec2 b = origin + Vec2(layout.x + layout.width, layout.y + layout.height) * scale;
    // A negative scale swaps the corners; min and abs keep the size positive, which Rect::Contains
    // needs.
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

Vec2 RectTransform::CanvasScale() const {
    Rect layout;
    Vec2 origin, scale;
    Layout(layout, origin, scale);
    return scale;
}

Rect RectTransform::ScreenRect() const {
    Rect r = CanvasRect();
    float k = 1;
    if (Canvas* c = GetCanvas()) k = c->ScaleFactor();
    return {r.x * k, r.y * k, r.width * k, r.height * k};
}

}  // namespace engine
