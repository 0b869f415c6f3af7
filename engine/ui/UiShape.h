// One piece of the frame's interface as the painter lays it out: a rectangle (plain, textured,
// partly filled) or a text, in screen pixels from the top-left. UiPainter hands these to the
// renderer's draw list; tests read them directly.
#pragma once
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/render/TextStyle.h"
#include "engine/render/UiRect.h"
#include "engine/render/UiTransform.h"

namespace engine {

class Graphic;
class Texture;

/// A radial sweep that starts straight up before the shape's rotation. Horizontal and vertical
/// fills need none: the painter crops the rectangle and its texture instead.
enum class UiSweep { None, Clockwise, CounterClockwise };

struct UiShape {
    enum class Kind { Rect, Text };
    Kind kind = Kind::Rect;
    UiRect rect;            ///< px from the top-left, before the transform
    UiTransform transform;  ///< rotation and scale about the rectangle's centre
    Vec4 color{1};          ///< RGBA 0..1, tint included
    const Graphic* source = nullptr;  ///< the widget it was made from

    // Rectangles.
    std::shared_ptr<Texture> texture;  ///< none: plain colour
    Vec4 uvRect{0, 0, 1, 1};           ///< u0, v0 (top-left), u1, v1 (bottom-right)
    UiSweep sweep = UiSweep::None;
    float fillAmount = 1;  ///< 0..1, for a sweep

    // Texts.
    std::string text;
    float fontSize = 0;  ///< px, before the transform's scale
    FontStyle style = FontStyle::Regular;
    TextAlign align = TextAlign::Centre;
    VerticalAlign verticalAlign = VerticalAlign::Middle;
    bool wrap = true;
};

}  // namespace engine
