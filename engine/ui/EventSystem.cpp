/*
 * Turns each frame's touches into pointer calls on interface components. A new touch is hit-tested
 * by Raycast, and FindUp climbs from the hit to choose a press target and a drag target. Both are
 * kept in presses_ under the finger id, where the later phases of that finger find them; a move or
 * release without an entry is ignored.
 */
#include "engine/ui/EventSystem.h"

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiWalk.h"
#include "engine/ui/Widgets.h"

namespace engine {

namespace {
// Starts at the object itself and climbs; on one object the first matching component wins, and
// inactive or disabled ones are passed over.
template <typename Pred>
Component* FindUp(GameObject* from, Pred pred) {
    for (Transform* t = from->transform; t; t = t->Parent())
        for (auto& c : t->gameObject->Components())
            if (auto* p = dynamic_cast<PointerTarget*>(c.get()); p && c->isActiveAndEnabled() && pred(*p))
                return c.get();
    return nullptr;
}

PointerTarget* AsTarget(const Ref<Component>& c) { return c ? dynamic_cast<PointerTarget*>(c.Get()) : nullptr; }
}  // namespace

EventSystem& EventSystem::Instance() {
    static EventSystem system;
    return system;
}

void EventSystem::Install() { Engine::AddSystem(&Instance()); }

// Does not test the clip rectangle, as Raycast does.
std::vector<Graphic*> EventSystem::Targets() const {
    std::vector<Graphic*> out;
    WalkInterface([&](GameObject& o, const Rect*) {
        for (auto& c : o.Components())
            if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->raycastTarget && g->enabled()) out.push_back(g);
    });
    return out;
}

GameObject* EventSystem::Raycast(Vec2 p) const {
    // The last hit in drawing order is the one drawn on top.
    GameObject* top = nullptr;
    // Shares parent layouts across the whole walk, which holds only because nothing moves during
    // it.
    RectTransform::LayoutPass pass;
    WalkInterface([&](GameObject& o, const Rect* clip) {
        if (clip && !clip->Contains(p)) return;
        auto* rt = o.GetComponent<RectTransform>();
        if (!rt) return;
        for (auto& c : o.Components()) {
            auto* g = dynamic_cast<Graphic*>(c.get());
            if (!g || !g->raycastTarget || !g->enabled()) continue;
            if (rt->ScreenRect().Contains(p)) top = &o;
            // Graphics of one object share its rectangle, so the first one that takes touches
            // settles the test.
            return;
        }
    });
    return top;
}

bool EventSystem::IsPointerOverUI(int fingerId) const {
    // The answer stays the same if the finger slides off the interface, and turns false once the
    // press ends.
    auto it = presses_.find(fingerId);
    return it != presses_.end() && it->second.overUi;
}

void EventSystem::BeginFrame() {
    // A copy: a handler may feed the input (a robot, a test) while the presses are handed out.
    const std::vector<Touch> touches = Input::Touches();
    for (const Touch& t : touches) {
        switch (t.phase) {
            case TouchPhase::Began: {
                Press press;
                press.start = t.position;
                if (GameObject* hit = Raycast(t.position)) {
                    press.overUi = true;
                    // The nearest target decides; one that is not interactable swallows the press.
                    Component* target = FindUp(hit, [](PointerTarget&) { return true; });
                    if (target && AsTarget(target)->AcceptsPointer()) press.target = target;
                    // Searched separately from the target, so a button inside a scrolling list
                    // gets the press while the list gets the drag.
                    press.drag = FindUp(hit, [](PointerTarget& p) { return p.WantsDrag(); });
                }
                presses_[t.fingerId] = press;
                if (auto* p = AsTarget(press.target)) p->OnPointerDown(t.position);
                break;
            }
            case TouchPhase::Moved: {
                auto it = presses_.find(t.fingerId);
                if (it == presses_.end()) break;
                Press& press = it->second;
                // Measured from where the press began, not per frame: from (100, 100), reaching
                // (106, 108) is exactly 10 and not yet a drag, while (106, 109) is.
                if (!press.dragging && press.drag && glm::length(t.position - press.start) > dragThreshold) {
                    press.dragging = true;
                    // A press that turns into a scroll is no longer a tap.
                    if (auto* p = AsTarget(press.target); p && press.target.Get() != press.drag.Get()) {
                        p->OnPointerUp(t.position);
                        press.target.Reset();
                    }
                }
                if (press.dragging)
                    if (auto* d = AsTarget(press.drag)) d->OnDrag(t.position, t.deltaPosition);
                break;
            }
            case TouchPhase::Ended:
            case TouchPhase::Canceled: {
                auto it = presses_.find(t.fingerId);
                if (it == presses_.end()) break;
                // Copied and erased before any handler runs, so handlers already find the press
                // gone.
                Press press = it->second;
                presses_.erase(it);
                auto* p = AsTarget(press.target);
                if (!p) break;
                p->OnPointerUp(t.position);
                // A component that is both target and drag keeps its target through a drag, so it
                // gets the up call but no click.
                if (t.phase == TouchPhase::Canceled || press.dragging) break;
                // A tap counts where it was released over the same target.
                GameObject* hit = Raycast(t.position);
                Component* under = hit ? FindUp(hit, [](PointerTarget&) { return true; }) : nullptr;
                // Asked again because the up handler may have changed whether the target accepts
                // presses.
                if (under == press.target.Get() && p->AcceptsPointer()) p->OnPointerClick(t.position);
                break;
            }
            case TouchPhase::Stationary: break;
        }
    }
    focus_.Update();
}

}  // namespace engine
