/*
 * Keeps the list of enabled canvases and sorts a copy of it for drawing.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>

#include "engine/core/Screen.h"

namespace engine {

namespace {
std::vector<Canvas*>& List() {
    static std::vector<Canvas*> list;
    return list;
}
long long nextOrder = 0;
}  // namespace

float Canvas::ScaleFactor() const { return static_cast<float>(Screen::height) / referenceHeight; }

Vec2 Canvas::CanvasSize() const {
    float k = ScaleFactor();
    // A 2400x1080 screen has factor 1.5 and gives 1600x720 units.
    return {static_cast<float>(Screen::width) / k, referenceHeight};
}

void Canvas::OnEnable() {
    // A fresh number on each enabling puts a canvas shown again above others of equal sorting
    // order.
    order_ = nextOrder++;
    List().push_back(this);
}

void Canvas::OnDisable() { std::erase(List(), this); }

std::vector<Canvas*> Canvas::Active() {
    std::vector<Canvas*> out = List();
    std::stable_sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) {
        return a->sortingOrder != b->sortingOrder ? a->sortingOrder < b->sortingOrder : a->order_ < b->order_;
    });
    return out;
}

}  // namespace engine
