// The keyboard and gamepad focus: one control of the showing page at a time, moved with the
// arrows, Tab (Shift+Tab back), the gamepad's pad, shoulders or left stick, and pressed with
// Enter, Space or the gamepad's A. Only the controls drawn above the topmost picture that covers
// the whole screen take part, so a pop-up with a full-screen backdrop keeps the focus inside it.
// A new page (another covering picture, or the focused control gone) puts the focus on its main
// control. The mouse and touch hide it; a key or gamepad button shows it again.
#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Input.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/ui/FocusCandidates.h"

namespace engine {

class Button;
class Graphic;
class Selectable;

enum class FocusDirection { Up, Down, Left, Right, Next, Previous };

/// A component on the focused control or above it that wants a direction for itself (a slider's
/// left and right, a page whose left and right browse). True keeps the focus where it is.
class FocusListener {
public:
    virtual ~FocusListener() = default;
    virtual bool OnFocusMove(FocusDirection direction) = 0;
};

/// Presses a button for a direction while the focus is inside this object: a vehicle page's
/// previous and next trucks as left and right. A button that is hidden just swallows it.
class FocusShortcuts : public Component, public FocusListener {
public:
    Ref<Button> left, right;
    bool OnFocusMove(FocusDirection direction) override;
};

/// Presses the button on its object when a key or a gamepad button goes down, while the button
/// shows and takes presses: the pause and view buttons of the driving screen, whose arrows drive.
class ButtonShortcut : public Component {
public:
    KeyCode key = KeyCode::None;
    GamepadButton pad = GamepadButton::Count;  ///< Count: none
    void Update() override;
};

class UiFocus {
public:
    /// The frame's keys, pad and touches; the event system calls it after routing the touches.
    void Update();
    void Clear();

    /// Moves the focus one step, as an arrow key does.
    void Move(FocusDirection direction);
    /// The press key going down, then up: the focused control hears both.
    void Submit(bool down);

    /// The focused control, or null when the page has none.
    Selectable* Focused() const;
    /// Focuses a control and scrolls its row to it.
    void SetFocus(Selectable* control);
    /// Whether the focus is drawn: the last device used was keys or a gamepad.
    bool Visible() const { return visible_; }
    void SetVisible(bool visible) { visible_ = visible; }
    /// The controls the focus can reach now, in drawing order.
    std::vector<Selectable*> Candidates() const;

    static constexpr float repeatDelay = 0.45f;  ///< s a direction is held before it repeats
    static constexpr float repeatEvery = 0.12f;  ///< s between repeats
    static constexpr float stickThreshold = 0.6f;

    /// Keeps the focus on a reachable control: the page's main one after a change of page. Each
    /// frame begins with it; a caller that changed the pages since may call it at once.
    void Refresh();

    /// How many times the focus has looked through every object of the interface: once at the
    /// start and again after each change to what the interface holds, not every frame.
    unsigned long long InterfaceWalks() const { return candidates_.Walks(); }

private:
    /// The controls the focus can reach now and the covering picture they lie above.
    FocusCandidates::Layer Gather() const { return candidates_.Gather(); }

    /// Scrolls a row (a scroll view around the control) until the control is whole in view.
    void BringIntoView(Selectable& control);

    Ref<Selectable> focused_;
    Ref<Graphic> cover_;  ///< the covering picture the candidates were above
    bool visible_ = false;
    bool placed_ = false;  ///< the page put the focus where it is, not the player
    Ref<Selectable> pressed_;  ///< where the press key went down
    Vec2 lastCentre_{0};  ///< where the focused control was, for its neighbour to take over
    int heldDirection_ = -1;
    float heldFor_ = 0;
    int stickDirection_ = -1;

    mutable FocusCandidates candidates_;
};

}  // namespace engine
