// Interface layout: a rectangle placed by anchors within its parent's rectangle, in canvas units
// (a 1280x720 reference). The position and scale are the object's local Transform values, so a
// tween that moves or scales the object moves or scales the panel.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;  ///< x, y: bottom-left corner
    bool Contains(Vec2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
    Vec2 Center() const { return {x + width / 2, y + height / 2}; }
};

class Canvas;

class RectTransform : public Component {
public:
    Vec2 anchorMin{0.5f}, anchorMax{0.5f};  ///< 0 to 1 of the parent's rectangle
    Vec2 pivot{0.5f};
    Vec2 sizeDelta{100, 100};  ///< canvas units added to the anchored span

    Vec2 anchoredPosition() const;
    void SetAnchoredPosition(Vec2 p);
    /// Stretch to fill the parent, with a margin.
    void Stretch(float margin = 0);
    void Place(Vec2 anchor, Vec2 position, Vec2 size);

    /// This rectangle in canvas units, scale of this object and its parents included.
    Rect CanvasRect() const;
    /// In screen pixels from the bottom-left corner.
    Rect ScreenRect() const;
    /// The scale this rectangle is drawn at: its own local scale times its parents', signs kept
    /// (a negative scale mirrors).
    Vec2 CanvasScale() const;
    Canvas* GetCanvas() const;

    /// While one is alive, each rectangle's layout and canvas are worked out once and reused. For
    /// walks that only look (drawing, hit tests): nothing may move or change in between.
    class LayoutPass {
    public:
        LayoutPass();
        ~LayoutPass();
        LayoutPass(const LayoutPass&) = delete;
        LayoutPass& operator=(const LayoutPass&) = delete;
    };

private:
    void Layout(Rect& layout, Vec2& origin, Vec2& scale) const;
    void WorkOutLayout(Rect& layout, Vec2& origin, Vec2& scale) const;

    // What the current layout pass worked out; valid while the pass numbers match.
    mutable unsigned layoutPass_ = 0;
    mutable Rect passLayout_;
    mutable Vec2 passOrigin_, passScale_;
    mutable unsigned canvasPass_ = 0;
    mutable Canvas* passCanvas_ = nullptr;
};

}  // namespace engine
