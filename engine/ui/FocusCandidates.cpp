#include "engine/ui/FocusCandidates.h"

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiWalk.h"
#include "engine/ui/Widgets.h"

namespace engine {

namespace {

bool CoversScreen(const Rect& r) {
    return r.x <= 0.5f && r.y <= 0.5f && r.x + r.width >= Screen::width - 0.5f && r.y + r.height >= Screen::height - 0.5f;
}

/// Whether a control takes the focus, its place aside. `button` is the control as a button, when
/// it is one: the picture a touch on it lands on is its target graphic. A control whose picture
/// takes no touches (a locked level icon) takes no focus either.
bool SwitchedOn(const Selectable& control, const Button* button) {
    if (!control.enabled() || !control.interactable || !control.navigable) return false;
    Graphic* face = button ? button->TargetGraphic() : control.GetComponent<Graphic>();
    return face && face->enabled() && face->raycastTarget;
}

}  // namespace

void FocusCandidates::Clear() {
    entries_.clear();
    items_.clear();
    canvases_.clear();
    indexed_ = 0;
}

void FocusCandidates::Index() {
    // Canvases only come and go with a change of structure; a change of sorting order reorders
    // the drawing without changing any object.
    bool same = indexed_ == GameObject::StructureVersion();
    for (size_t i = 0; same && i < canvases_.size(); ++i) same = canvases_[i].first->sortingOrder == canvases_[i].second;
    if (same) return;
    ++walks_;
    entries_.clear();
    items_.clear();
    canvases_.clear();
    for (Canvas* c : Canvas::Active()) canvases_.emplace_back(c, c->sortingOrder);
    WalkInterface([&](GameObject& o, const Rect*) {
        auto* rt = o.GetComponent<RectTransform>();
        if (!rt) return;
        size_t first = items_.size();
        for (auto& c : o.Components())
            if (auto* g = dynamic_cast<Graphic*>(c.get())) items_.push_back({entries_.size(), g, nullptr, nullptr});
        for (auto& c : o.Components())
            if (auto* s = dynamic_cast<Selectable*>(c.get())) items_.push_back({entries_.size(), nullptr, s, dynamic_cast<Button*>(s)});
        if (items_.size() == first) return;
        // The rectangles RectTransform's layout climbs through: up to a canvas, or to an object
        // without a rectangle above it.
        Entry entry{rt, {}, {}};
        for (RectTransform* r = rt; r;) {
            entry.chain.push_back({r, {}});
            if (r->GetComponent<Canvas>()) break;
            Transform* up = r->transform->Parent();
            r = up ? up->gameObject->GetComponent<RectTransform>() : nullptr;
        }
        entries_.push_back(std::move(entry));
    });
    indexed_ = GameObject::StructureVersion();
}

const Rect& FocusCandidates::ScreenRect(Entry& e) {
    Vec2 screen(static_cast<float>(Screen::width), static_cast<float>(Screen::height));
    bool same = e.version == e.rect->transform->Version() && e.screenSize == screen;
    for (size_t i = 0; same && i < e.chain.size(); ++i) {
        const RectTransform& r = *e.chain[i].first;
        same = e.chain[i].second == Placing{r.anchorMin, r.anchorMax, r.pivot, r.sizeDelta};
    }
    if (same) return e.screen;
    e.screen = e.rect->ScreenRect();
    e.version = e.rect->transform->Version();
    e.screenSize = screen;
    for (auto& [r, placing] : e.chain) placing = {r->anchorMin, r->anchorMax, r->pivot, r->sizeDelta};
    return e.screen;
}

FocusCandidates::Layer FocusCandidates::Gather() {
    Index();
    Layer layer;
    RectTransform::LayoutPass pass;
    size_t covered = entries_.size();
    for (const Item& item : items_) {
        Entry& e = entries_[item.entry];
        if (Graphic* g = item.picture) {
            // An object's first covering picture is the cover; its others change nothing.
            if (item.entry == covered || !g->enabled() || !g->raycastTarget || !CoversScreen(ScreenRect(e))) continue;
            // Whatever lies under a full-screen picture cannot be touched, so it cannot be focused.
            layer.controls.clear();
            layer.cover = g;
            covered = item.entry;
        } else if (SwitchedOn(*item.control, item.button)) {
            const Rect& r = ScreenRect(e);
            if (r.width > 0 && r.height > 0) layer.controls.push_back(item.control);
        }
    }
    return layer;
}

}  // namespace engine
