// Interface widgets as data: what they show and how they react. The renderer draws them and
// the event system routes pointer presses to them.
#pragma once
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/ui/UiFocus.h"

namespace engine {

class Texture;

/// Anything that draws in a canvas. `raycastTarget` is whether it receives touches.
class Graphic : public Component {
public:
    Vec4 color{1, 1, 1, 1};
    bool raycastTarget = true;
};

class Image : public Graphic {
public:
    enum class Type { Simple, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial360 };
    enum class Origin { Left = 0, Right = 1, Bottom = 0, Top = 1 };

    std::shared_ptr<Texture> sprite;  ///< none draws a plain rectangle of `color`
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;       ///< Horizontal: 0 left, 1 right; Radial360: 0 bottom, 1 right, 2 top, 3 left
    bool fillClockwise = true;
    bool preserveAspect = false;

    float fillAmount() const { return fillAmount_; }
    /// Clamped to 0..1, as a widget does.
    void SetFillAmount(float value) { fillAmount_ = Math::Clamp01(value); }

private:
    float fillAmount_ = 1;
};

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

/// The player's text size: every text is drawn this many times its own size.
struct TextScale {
    static inline float factor = 1;
};

class Text : public Graphic {
public:
    Text() { raycastTarget = false; }
    std::string text;
    int fontSize = 32;  ///< canvas units
    bool bold = false;
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool wrap = true;  ///< break lines at spaces to fit the width
    int fitSize = 0;   ///< canvas units: the player's text size grows it no larger than this (0: no limit)
};

/// A component that hears pointer presses routed to it or to a child that receives touches.
class PointerTarget {
public:
    virtual ~PointerTarget() = default;
    virtual void OnPointerDown(Vec2 screenPos) { (void)screenPos; }
    virtual void OnPointerUp(Vec2 screenPos) { (void)screenPos; }
    virtual void OnPointerClick(Vec2 screenPos) { (void)screenPos; }
    virtual void OnDrag(Vec2 screenPos, Vec2 delta) { (void)screenPos; (void)delta; }
    /// False keeps presses from reaching it (a button that is not interactable).
    virtual bool AcceptsPointer() const { return true; }
    /// True for things that scroll when dragged; a drag on a button inside one scrolls it.
    virtual bool WantsDrag() const { return false; }
};

/// Something the player presses or moves: by pointer, or by the keyboard and gamepad focus.
class Selectable : public Component, public PointerTarget {
public:
    bool interactable = true;
    /// Reachable by the focus; off for controls that are held, not pressed (driving pads).
    bool navigable = true;
    /// Where the focus lands when its page opens (Play, Select, Next...).
    bool mainButton = false;

    bool AcceptsPointer() const override { return interactable; }
    /// The focus's press key went down (true) or up (false) on this control.
    virtual void OnSubmit(bool down) { (void)down; }
};

class Button : public Selectable {
public:
    /// The graphic the button tints; none tints the first graphic on its own object.
    Ref<Graphic> targetGraphic;
    Vec4 normalColor{1, 1, 1, 1};
    Vec4 pressedColor{0.784f, 0.784f, 0.784f, 1};
    Vec4 disabledColor{0.784f, 0.784f, 0.784f, 0.5f};
    /// The tint its graphic is multiplied by now.
    Vec4 CurrentTint() const { return !interactable ? disabledColor : held_ ? pressedColor : normalColor; }
    Graphic* TargetGraphic() const;

    Event<> onClick;
    Event<> onPointerDown;
    Event<> onPointerUp;
    bool IsHeld() const { return held_; }

    void OnPointerDown(Vec2) override {
        held_ = true;
        onPointerDown.Invoke();
    }
    void OnPointerUp(Vec2) override {
        held_ = false;
        onPointerUp.Invoke();
    }
    void OnPointerClick(Vec2) override {
        if (interactable) onClick.Invoke();
    }
    /// A focus press is a tap: held while the key is down, a click when it comes up.
    void OnSubmit(bool down) override {
        if (down) return OnPointerDown(Vec2(0));
        if (!held_) return;
        OnPointerUp(Vec2(0));
        OnPointerClick(Vec2(0));
    }
    void OnDisable() override { held_ = false; }

private:
    bool held_ = false;
};

/// A value from 0 to 1 set by pressing or dragging along the track, or stepped by the focus's
/// left and right. The fill (a child rectangle) covers the track up to the value.
class Slider : public Selectable, public FocusListener {
public:
    Ref<Component> fillRect;  ///< the fill's RectTransform; optional
    float step = 0.1f;        ///< what one focus step changes
    Event<float> onValueChanged;

    float value() const { return value_; }
    /// Clamped to 0..1; listeners hear only real changes.
    void SetValue(float v);
    void OnPointerDown(Vec2 screenPos) override { SetFromPointer(screenPos); }
    void OnDrag(Vec2 screenPos, Vec2) override { SetFromPointer(screenPos); }
    bool WantsDrag() const override { return true; }
    void LateUpdate() override { PlaceFill(); }
    void PlaceFill();
    /// Left and right step the value; up and down move the focus on.
    bool OnFocusMove(FocusDirection direction) override;

private:
    void SetFromPointer(Vec2 screenPos);
    float value_ = 0;
};

/// A value from 0 to 1 dragged along its length; a scroll view moves its content by it. The
/// handle, a child rectangle, covers `size` of the track and sits where the value says.
class Scrollbar : public Component, public PointerTarget {
public:
    enum class Direction { LeftToRight, BottomToTop };
    Direction direction = Direction::LeftToRight;
    Ref<Component> handleRect;  ///< the handle's RectTransform; optional
    float size = 0.2f;          ///< 0 to 1: the handle's share of the track
    Event<float> onValueChanged;

    float value() const { return value_; }
    /// Clamped to 0..1, as the widget does; listeners hear only real changes.
    void SetValue(float v);
    void OnDrag(Vec2 screenPos, Vec2 delta) override;
    bool WantsDrag() const override { return true; }
    void LateUpdate() override { PlaceHandle(); }
    /// Moves the handle to the value along the track.
    void PlaceHandle();

private:
    float value_ = 0;
};

/// Clips what its children draw to its own rectangle, and touches outside it miss them
/// (the viewport of a scrolling row).
class RectMask : public Component {};

/// A horizontally (or vertically) scrolling row: the content child slides by the scrollbar's value
/// or by dragging across the view.
class ScrollRect : public Component, public PointerTarget {
public:
    bool horizontal = true;
    Ref<Component> content;    ///< the RectTransform that holds the row
    Ref<Scrollbar> scrollbar;  ///< optional
    /// 0: the row's start (left or bottom) at the view's edge; 1: its end at the other edge.
    float normalizedPosition() const { return position_; }
    void SetNormalizedPosition(float v);
    void OnDrag(Vec2 screenPos, Vec2 delta) override;
    bool WantsDrag() const override { return true; }
    void LateUpdate() override;

private:
    float position_ = 0;
};

}  // namespace engine
