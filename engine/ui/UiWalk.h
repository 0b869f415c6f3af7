// The interface in drawing order: active canvases from the lowest sorting order up, and inside
// each, an object before its children. Drawing and touch routing both walk it, so what is drawn
// on top is also what a touch reaches first.
#pragma once
#include <functional>

#include "engine/ui/RectTransform.h"

namespace engine {

class GameObject;

/// Calls `visit` for every active object of every active canvas, in drawing order. `clip` is the
/// screen rectangle (px, bottom-left origin) the masks above the object allow, or null for none.
/// `visit` only looks: it must not add, remove or re-parent objects.
void WalkInterface(const std::function<void(GameObject& object, const Rect* clip)>& visit);

/// The overlap of two rectangles; an empty one has no width or no height.
Rect Intersect(const Rect& a, const Rect& b);

}  // namespace engine
