/*
 * Walks each active canvas by recursion, passing down a clip rectangle that shrinks at enabled
 * masks, and skipping an inactive object with everything under it.
 */
#include "engine/ui/UiWalk.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Widgets.h"

namespace engine {

namespace {
using Visit = std::function<void(GameObject&, const Rect*)>;

void Walk(Transform* t, const Rect* clip, const Visit& visit, bool root) {
    GameObject* o = t->gameObject;
    if (!o->activeInHierarchy()) return;
    // A canvas inside a canvas is drawn in its own turn, by its own sorting order.
    if (!root && o->GetComponent<Canvas>()) return;
    visit(*o, clip);
    // Lives in this call's frame, so the clip pointer given to the children holds only during the
    // walk. The mask's own object was visited with the outer clip.
    Rect masked;
    if (auto* mask = o->GetComponent<RectMask>(); mask && mask->enabled())
        if (auto* rt = o->GetComponent<RectTransform>()) {
            masked = clip ? Intersect(*clip, rt->ScreenRect()) : rt->ScreenRect();
            clip = &masked;
        }
    for (Transform* child : t->Children()) Walk(child, clip, visit, false);
}
}  // namespace

void WalkInterface(const Visit& visit) {
    for (Canvas* canvas : Canvas::Active()) Walk(canvas->transform, nullptr, visit, true);
}

Rect Intersect(const Rect& a, const Rect& b) {
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    // Rectangles that lie apart would get a negative size: spans 0..10 and 20..30 give 10 - 20 =
    // -10, held at 0.
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

}  // namespace engine
