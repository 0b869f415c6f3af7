// What the keyboard and gamepad focus can reach: the controls drawn above the topmost picture
// that covers the whole screen, and that picture. The interface's pictures and controls are
// listed in drawing order once, and again only when its objects change (GameObject's structure
// count, or the canvases' order); each look reads their switches afresh, and works a screen
// rectangle out again only when it or a rectangle above it moved, or the screen changed.
#pragma once
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/RectTransform.h"

namespace engine {

class Button;
class Canvas;
class Graphic;
class Selectable;

class FocusCandidates {
public:
    struct Layer {
        std::vector<Selectable*> controls;  ///< in drawing order
        Graphic* cover = nullptr;           ///< the covering picture they lie above, if any
    };
    /// As the interface stands now.
    Layer Gather();
    void Clear();
    /// How many times every object of the interface was looked through.
    unsigned long long Walks() const { return walks_; }

private:
    /// What a rectangle's place is worked out from, besides the transforms.
    struct Placing {
        Vec2 anchorMin, anchorMax, pivot, sizeDelta;
        bool operator==(const Placing&) const = default;
    };
    struct Entry {
        RectTransform* rect;
        /// The rectangle and those above it that its place is worked out from, with their
        /// placing when `screen` was.
        std::vector<std::pair<RectTransform*, Placing>> chain;
        Rect screen;
        unsigned long long version = 0;  ///< the rectangle's Transform::Version() then; 0: not yet
        Vec2 screenSize{0};
    };
    struct Item {
        size_t entry;
        Graphic* picture;     ///< a picture, or else
        Selectable* control;  ///< a control,
        Button* button;       ///< which may be a button
    };
    void Index();
    const Rect& ScreenRect(Entry& entry);

    std::vector<Entry> entries_;
    std::vector<Item> items_;  ///< in drawing order, an object's pictures before its controls
    std::vector<std::pair<Canvas*, int>> canvases_;  ///< in drawing order, with their sorting orders
    unsigned long long indexed_ = 0;  ///< GameObject::StructureVersion() when listed; 0: not yet
    unsigned long long walks_ = 0;
};

}  // namespace engine
