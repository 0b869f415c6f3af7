// A frame's interface as data, in painter's order (later items draw over earlier ones): coloured or textured
// rectangles, optionally part-filled, and text.
#pragma once
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/render/TextStyle.h"
#include "engine/render/Texture.h"
#include "engine/render/UiRect.h"
#include "engine/render/UiTransform.h"

namespace engine {

/// FromLeft/FromRight: a horizontal bar growing from that edge. Radial: a 360-degree sweep about the centre
/// starting straight up, clockwise or counter-clockwise. The part past the fill amount is not drawn.
enum class UiFill { None, FromLeft, FromRight, RadialClockwise, RadialCounterClockwise };

/// A coloured or textured rectangle, optionally rotated, scaled and partly filled.
struct UiRectItem {
    UiRect rect;
    UiTransform transform;
    glm::vec4 colour{1.0f};  ///< RGBA 0..1, multiplies the texture
    std::shared_ptr<Texture> texture;  ///< null: plain colour
    glm::vec4 uvRect{0.0f, 0.0f, 1.0f, 1.0f};  ///< u0, v0 (top-left), u1, v1 (bottom-right)
    UiFill fill = UiFill::None;
    float fillAmount = 1.0f;  ///< 0..1
};

/// A piece of text laid out inside a rectangle.
struct UiTextItem {
    std::string text;  ///< UTF-8; '\n' starts a new line
    UiRect rect;
    UiTransform transform;
    float size = 18.0f;  ///< px, the font's full line height (ascent to descent)
    FontStyle style = FontStyle::Regular;
    glm::vec4 colour{1.0f};
    TextAlign align = TextAlign::Left;
    VerticalAlign verticalAlign = VerticalAlign::Top;
    bool wrap = false;  ///< break lines at spaces to fit the rectangle's width
};

using UiItem = std::variant<UiRectItem, UiTextItem>;

class UiDrawList {
public:
    void Add(UiRectItem item) { items.emplace_back(std::move(item)); }
    void Add(UiTextItem item) { items.emplace_back(std::move(item)); }
    void Clear() { items.clear(); }

    const std::vector<UiItem>& Items() const { return items; }
    bool Empty() const { return items.empty(); }

private:
    std::vector<UiItem> items;
};

}  // namespace engine
