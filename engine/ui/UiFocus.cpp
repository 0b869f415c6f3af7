/*
 * Turns keys, gamepad and stick into moves of one focus and into presses on the control that holds
 * it. Each frame Update gathers the reachable controls, lets Settle repair or keep the focus, then
 * works out a direction for Move and lastly passes presses to Submit. Move offers the direction to
 * listeners such as FocusShortcuts before it searches for a neighbour, and it ends in SetFocus,
 * which also scrolls. The flag placed_ ties these together: Settle sets it and a move clears it,
 * which decides whether a late main button may take the focus. ButtonShortcut works apart from the
 * focus and presses its own button directly.
 */
#include "engine/ui/UiFocus.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"

namespace engine {

namespace {

Rect RectOf(const Selectable& control) {
    auto* rt = control.GetComponent<RectTransform>();
    return rt ? rt->ScreenRect() : Rect{};
}

Vec2 CentreOf(const Selectable& control) { return RectOf(control).Center(); }

/// Top row first, left to right inside a row.
void ReadingOrder(std::vector<Selectable*>& controls) {
    std::stable_sort(controls.begin(), controls.end(), [](Selectable* a, Selectable* b) {
        Vec2 pa = CentreOf(*a), pb = CentreOf(*b);
        if (std::abs(pa.y - pb.y) > 20) return pa.y > pb.y;
        return pa.x < pb.x;
    });
}

// Screen y grows upwards here, so Up is positive. Next and Previous have no vector; Move deals
// with them before it calls this.
Vec2 Unit(FocusDirection d) {
    switch (d) {
        case FocusDirection::Up: return {0, 1};
        case FocusDirection::Down: return {0, -1};
        case FocusDirection::Left: return {-1, 0};
        case FocusDirection::Right: return {1, 0};
        default: return {0, 0};
    }
}

/// Which direction the keys and the gamepad ask for; `edge` only those that went down this frame.
int AskedDirection(bool edge) {
    auto key = [edge](KeyCode k) { return edge ? Input::GetKeyDown(k) : Input::GetKey(k); };
    auto pad = [edge](GamepadButton b) { return edge ? Input::GetGamepadButtonDown(b) : Input::GetGamepadButton(b); };
    // The order of the tests is the priority when several are held: Up with Right gives Up. The
    // result is an int so that -1 can stand for no direction.
    if (key(KeyCode::UpArrow) || pad(GamepadButton::DPadUp)) return static_cast<int>(FocusDirection::Up);
    if (key(KeyCode::DownArrow) || pad(GamepadButton::DPadDown)) return static_cast<int>(FocusDirection::Down);
    if (key(KeyCode::LeftArrow) || pad(GamepadButton::DPadLeft)) return static_cast<int>(FocusDirection::Left);
    if (key(KeyCode::RightArrow) || pad(GamepadButton::DPadRight)) return static_cast<int>(FocusDirection::Right);
    if (key(KeyCode::Tab))
        return static_cast<int>(Input::GetKey(KeyCode::LeftShift) ? FocusDirection::Previous : FocusDirection::Next);
    if (pad(GamepadButton::RightShoulder)) return static_cast<int>(FocusDirection::Next);
    if (pad(GamepadButton::LeftShoulder)) return static_cast<int>(FocusDirection::Previous);
    return -1;
}

int StickDirection() {
    Vec2 s = Input::GamepadStick();
    // The longer axis alone decides. With the threshold at 0.6, (0.5, 0.5) gives nothing and (0.7,
    // 0.65) gives Right; an exact tie goes to the vertical axis.
    if (std::max(std::abs(s.x), std::abs(s.y)) < UiFocus::stickThreshold) return -1;
    if (std::abs(s.x) > std::abs(s.y)) return static_cast<int>(s.x > 0 ? FocusDirection::Right : FocusDirection::Left);
    return static_cast<int>(s.y > 0 ? FocusDirection::Up : FocusDirection::Down);
}

bool SubmitDown() {
    return Input::GetKeyDown(KeyCode::Return) || Input::GetKeyDown(KeyCode::Space) ||
           Input::GetGamepadButtonDown(GamepadButton::A);
}
bool SubmitUp() {
    return Input::GetKeyUp(KeyCode::Return) || Input::GetKeyUp(KeyCode::Space) || Input::GetGamepadButtonUp(GamepadButton::A);
}

}  // namespace

bool FocusShortcuts::OnFocusMove(FocusDirection direction) {
    const Ref<Button>* target = direction == FocusDirection::Left ? &left : direction == FocusDirection::Right ? &right : nullptr;
    // False lets Move carry on with its search, so up, down, Next, Previous and an unset side
    // behave as usual.
    if (!target || !*target) return false;
    Button* button = target->Get();
    if (button->isActiveAndEnabled() && button->interactable) {
        // Press and release go out together, since a direction has no release of its own to wait
        // for.
        button->OnSubmit(true);
        button->OnSubmit(false);
    }
    return true;
}

void ButtonShortcut::Update() {
    // KeyCode::None and GamepadButton::Count mean unset and are never passed to Input.
    bool asked = (key != KeyCode::None && Input::GetKeyDown(key)) ||
                 (pad != GamepadButton::Count && Input::GetGamepadButtonDown(pad));
    auto* button = GetComponent<Button>();
    if (!asked || !button || !button->isActiveAndEnabled() || !button->interactable) return;
    // Only what a finger could reach: not while a pop-up lies over it.
    auto* rt = GetComponent<RectTransform>();
    GameObject* hit = rt ? EventSystem::Instance().Raycast(rt->ScreenRect().Center()) : nullptr;
    bool reachable = false;
    // The ray may hit a child of the button, such as its label, so the walk climbs from the hit
    // until it meets this object.
    for (Transform* t = hit ? hit->transform : nullptr; t && !reachable; t = t->Parent()) reachable = t == transform;
    if (!reachable) return;
    button->OnSubmit(true);
    button->OnSubmit(false);
}

void UiFocus::Clear() {
    candidates_.Clear();
    focused_.Reset();
    cover_.Reset();
    // With the pressed control forgotten, a release that comes after Clear reaches nothing.
    pressed_.Reset();
    visible_ = false;
    placed_ = false;
    heldDirection_ = -1;
    heldFor_ = 0;
    stickDirection_ = -1;
}

Selectable* UiFocus::Focused() const { return focused_.Get(); }

// The control is not checked against the candidates here; the next Settle replaces one that is out
// of reach. Null simply drops the focus until then.
void UiFocus::SetFocus(Selectable* control) {
    focused_ = control;
    placed_ = false;
    if (control) BringIntoView(*control);
}

std::vector<Selectable*> UiFocus::Candidates() const { return Gather().controls; }

void UiFocus::Refresh() { Settle(Gather()); }

void UiFocus::Settle(const FocusCandidates::Layer& layer) {
    // Must be compared before the next line overwrites cover_.
    bool samePage = layer.cover == cover_.Get();
    cover_ = layer.cover;
    Selectable* current = focused_.Get();
    auto main = std::find_if(layer.controls.begin(), layer.controls.end(), [](Selectable* s) { return s->mainButton; });
    bool present = current && std::find(layer.controls.begin(), layer.controls.end(), current) != layer.controls.end();
    // A main button that shows up late (growing in after its page) takes over a focus the player
    // has not moved yet.
    if (present && !(placed_ && main != layer.controls.end() && *main != current)) return;
    // Dropped before the search, so a page without controls ends with no focus. The local
    // `current` still tells below whether there was one.
    focused_.Reset();
    placed_ = true;
    if (layer.controls.empty()) return;
    // A page that opens keeps the scroll position its page set; only moving the focus scrolls.
    if (main != layer.controls.end()) {
        focused_ = *main;
        return;
    }
    if (samePage && current) {
        // The focused control went away on its own page (a browse button at the end of the row):
        // its nearest neighbour takes over.
        Vec2 from = lastCentre_;
        // Measured from the centre stored by the last Update, not from where the lost control is
        // now. The list is not empty here, so the result can be dereferenced.
        auto nearest = std::min_element(layer.controls.begin(), layer.controls.end(), [&](Selectable* a, Selectable* b) {
            return glm::length(CentreOf(*a) - from) < glm::length(CentreOf(*b) - from);
        });
        focused_ = *nearest;
        return;
    }
    std::vector<Selectable*> ordered = layer.controls;
    ReadingOrder(ordered);
    focused_ = ordered.front();
}

void UiFocus::Update() {
    for (const Touch& t : Input::Touches())
        if (t.phase == TouchPhase::Began) visible_ = false;
    // Nothing went down this frame (the usual frame): no direction and no submit can be new.
    const bool keyOrButtonDown = Input::AnyKeyOrButtonDown();
    // Comes after the touch check, so a key in the same frame as a touch leaves the focus shown.
    if (keyOrButtonDown || StickDirection() >= 0) visible_ = true;

    FocusCandidates::Layer layer = Gather();
    Settle(layer);
    if (Selectable* f = focused_.Get()) {
        // Settled on one of the layer's controls, whose place the look just read.
        auto at = std::find(layer.controls.begin(), layer.controls.end(), f);
        lastCentre_ = at != layer.controls.end() ? layer.places[at - layer.controls.begin()].Center() : CentreOf(*f);
    }

    // A direction moves once when it goes down, then again while held, as a key repeats.
    int stick = StickDirection();
    int pressed = keyOrButtonDown ? AskedDirection(true) : -1;
    // The stick has no "went down" query, so a change from last frame's direction counts as one.
    // Swinging from Right straight to Up therefore moves again without passing the centre.
    if (pressed < 0 && stick >= 0 && stick != stickDirection_) pressed = stick;
    stickDirection_ = stick;
    int held = AskedDirection(false);
    if (held < 0) held = stick;
    if (pressed >= 0) {
        heldDirection_ = pressed;
        heldFor_ = 0;
        Move(static_cast<FocusDirection>(pressed));
    } else if (held >= 0 && held == heldDirection_) {
        heldFor_ += Time::unscaledDeltaTime;
        if (heldFor_ >= repeatDelay) {
            // Winding back to 0.33 s leaves 0.12 s to the next repeat, so a held direction moves
            // at once, then after about 0.45 s, 0.57 s and 0.69 s. One frame repeats at most once,
            // however long it was.
            heldFor_ = repeatDelay - repeatEvery;
            Move(static_cast<FocusDirection>(held));
        }
    } else {
        // The held direction changed without a new press. If Right is pressed while Up is held,
        // the focus moves right once, then the next frame reads Up and the delay starts afresh for
        // it without a move.
        heldDirection_ = held;
        heldFor_ = 0;
    }

    // Runs after the move, so a press in the same frame lands on the newly focused control. Down
    // goes before up, so a tap within one frame still makes a full press.
    if (keyOrButtonDown && SubmitDown()) Submit(true);
    if (SubmitUp()) Submit(false);
}

void UiFocus::Move(FocusDirection direction) {
    visible_ = true;
    Refresh();
    Selectable* from = focused_.Get();
    if (!from) return;
    // Has to follow Refresh, which may set the flag again.
    placed_ = false;  // the player has the focus now
    // Listeners are asked from the control itself up to the root; the first enabled one that
    // returns true ends the move.
    for (Transform* t = from->transform; t; t = t->Parent())
        for (auto& c : t->gameObject->Components())
            if (auto* listener = dynamic_cast<FocusListener*>(c.get()); listener && c->isActiveAndEnabled())
                if (listener->OnFocusMove(direction)) return;

    std::vector<Selectable*> controls = Candidates();
    if (direction == FocusDirection::Next || direction == FocusDirection::Previous) {
        ReadingOrder(controls);
        auto at = std::find(controls.begin(), controls.end(), from);
        if (at == controls.end()) return;
        long i = at - controls.begin(), n = static_cast<long>(controls.size());
        // Wraps at both ends: with three controls, Next from 2 gives 0 and Previous from 0 gives
        // (0 + 2) % 3 = 2. Adding n keeps the left side from going negative.
        i = direction == FocusDirection::Next ? (i + 1) % n : (i + n - 1) % n;
        return SetFocus(controls[static_cast<size_t>(i)]);
    }
    // The nearest control that way in the same row (or column) first, then the nearest anywhere
    // that way; a step off to the side counts double.
    Vec2 d = Unit(direction), origin = CentreOf(*from);
    Rect here = RectOf(*from);
    Selectable* best = nullptr;
    float bestScore = 0;
    for (Selectable* s : controls) {
        if (s == from) continue;
        Vec2 v = CentreOf(*s) - origin;
        float along = glm::dot(v, d);
        // Skips controls that are behind or practically level in this direction.
        if (along <= 1) continue;
        Rect there = RectOf(*s);
        bool sameLine = d.x != 0 ? there.y < here.y + here.height && here.y < there.y + there.height
                                 : there.x < here.x + here.width && here.x < there.x + there.width;
        // The last term is the sideways distance, doubled. A control 400 ahead in the same row
        // scores 400 and beats one 100 ahead and 30 aside in another row, which scores 1,000,160.
        // On equal scores the earlier one in drawing order stays.
        float score = (sameLine ? 0 : 1e6f) + along + 2 * std::abs(v.x * d.y - v.y * d.x);
        if (!best || score < bestScore) best = s, bestScore = score;
    }
    if (best) SetFocus(best);
}

void UiFocus::Submit(bool down) {
    if (down) {
        Refresh();
        // Remembered so that the release goes to the control that was pressed, even if the focus
        // has moved in between.
        pressed_ = focused_;
        if (Selectable* s = pressed_.Get()) {
            visible_ = true;
            s->OnSubmit(true);
        }
        return;
    }
    Selectable* s = pressed_.Get();
    pressed_.Reset();
    // A control that was hidden or disabled while held gets no release.
    if (s && s->isActiveAndEnabled() && s->interactable) s->OnSubmit(false);
}

void UiFocus::BringIntoView(Selectable& control) {
    auto* rt = control.GetComponent<RectTransform>();
    if (!rt) return;
    for (Transform* t = control.transform->Parent(); t; t = t->Parent()) {
        auto* scroll = t->gameObject->GetComponent<ScrollRect>();
        // Only the nearest active scroll view is adjusted; outer ones stay as they are.
        if (!scroll || !scroll->isActiveAndEnabled()) continue;
        auto* view = scroll->GetComponent<RectTransform>();
        auto* row = scroll->content ? dynamic_cast<RectTransform*>(scroll->content.Get()) : nullptr;
        if (!view || !row) return;
        Rect v = view->ScreenRect(), r = row->ScreenRect(), c = rt->ScreenRect();
        bool across = scroll->horizontal;
        float viewLo = across ? v.x : v.y, viewHi = viewLo + (across ? v.width : v.height);
        float lo = across ? c.x : c.y, hi = lo + (across ? c.width : c.height);
        // How far the row can travel. Zero or less means it fits already, and returning then also
        // keeps the division below valid.
        float spare = across ? r.width - v.width : r.height - v.height;
        if (spare <= 0) return;
        // 12 px on a 720 px high screen, 18 px at 1080.
        const float margin = 12.0f * Screen::height / 720;
        float shift = 0;
        // For a view from 100 to 500 and a margin of 12, a control from 480 to 560 gives 560 + 12
        // - 500 = 72; with 400 to spare the position rises by 0.18. A control too large for the
        // view is lined up by its low edge when both edges stick out, as that test comes first.
        if (lo < viewLo + margin) shift = lo - margin - viewLo;
        else if (hi > viewHi - margin) shift = hi + margin - viewHi;
        if (shift != 0) scroll->SetNormalizedPosition(scroll->normalizedPosition() + shift / spare);
        return;
    }
}

}  // namespace engine
