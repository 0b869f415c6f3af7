// Shapes to the renderer's interface draw list. This file sees the renderer's types and not the
// widgets (see UiPainter.cpp).
#include <vector>

#include "engine/render/Texture.h"
#include "engine/render/UiDrawList.h"
#include "engine/ui/UiPainter.h"
#include "engine/ui/UiTextureSize.h"

namespace engine {

Vec2 TextureSize(const Texture& texture) {
    return {static_cast<float>(texture.Width()), static_cast<float>(texture.Height())};
}

void UiPainter::Paint(UiDrawList& list, int, int) {
    // Kept between frames, so a steady interface paints without allocating.
    static std::vector<UiShape> shapes;
    Collect(shapes);
    for (UiShape& s : shapes) {
        if (s.kind == UiShape::Kind::Text) {
            UiTextItem item;
            item.text = std::move(s.text);
            item.rect = s.rect;
            item.transform = s.transform;
            item.size = s.fontSize;
            item.style = s.style;
            item.colour = s.color;
            item.align = s.align;
            item.verticalAlign = s.verticalAlign;
            item.wrap = s.wrap;
            list.Add(std::move(item));
            continue;
        }
        UiRectItem item;
        item.rect = s.rect;
        item.transform = s.transform;
        item.colour = s.color;
        item.texture = std::move(s.texture);
        item.uvRect = s.uvRect;
        switch (s.sweep) {
            case UiSweep::None: item.fill = UiFill::None; break;
            case UiSweep::Clockwise: item.fill = UiFill::RadialClockwise; break;
            case UiSweep::CounterClockwise: item.fill = UiFill::RadialCounterClockwise; break;
        }
        item.fillAmount = s.fillAmount;
        list.Add(std::move(item));
    }
}

}  // namespace engine
