// Widgets to shapes. The renderer's draw list is filled from these in UiPainterOutput.cpp: the
// renderer's picture type shares its name with the Image widget, so no file sees both.
#include "engine/ui/UiPainter.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/core/Time.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiTextureSize.h"
#include "engine/ui/UiWalk.h"
#include "engine/ui/Widgets.h"

namespace engine {

namespace {

/// Part of a widget's rectangle, in 0..1 of it from its top-left, with the texture part it shows.
struct Region {
    float x0 = 0, y0 = 0, x1 = 1, y1 = 1;
    Vec4 uv{0, 0, 1, 1};

    /// Keeps the part [a, b] across (horizontal) or down (vertical); the texture follows.
    void Crop(bool horizontal, float a, float b) {
        float& lo = horizontal ? x0 : y0;
        float& hi = horizontal ? x1 : y1;
        float& u0 = horizontal ? uv.x : uv.y;
        float& u1 = horizontal ? uv.z : uv.w;
        float nlo = lo + (hi - lo) * a, nhi = lo + (hi - lo) * b;
        float nu0 = u0 + (u1 - u0) * a, nu1 = u0 + (u1 - u0) * b;
        lo = nlo, hi = nhi, u0 = nu0, u1 = nu1;
    }
};

UiRect ToTopLeft(const Rect& r) { return {r.x, static_cast<float>(Screen::height) - r.y - r.height, r.width, r.height}; }

TextAlign Horizontal(TextAnchor a) {
    switch (a) {
        case TextAnchor::UpperLeft: case TextAnchor::MiddleLeft: case TextAnchor::LowerLeft: return TextAlign::Left;
        case TextAnchor::UpperRight: case TextAnchor::MiddleRight: case TextAnchor::LowerRight: return TextAlign::Right;
        default: return TextAlign::Centre;
    }
}

VerticalAlign Vertical(TextAnchor a) {
    switch (a) {
        case TextAnchor::UpperLeft: case TextAnchor::UpperCenter: case TextAnchor::UpperRight: return VerticalAlign::Top;
        case TextAnchor::LowerLeft: case TextAnchor::LowerCenter: case TextAnchor::LowerRight: return VerticalAlign::Bottom;
        default: return VerticalAlign::Middle;
    }
}

bool CentreInside(const UiRect& r, const UiRect* clip) {
    if (!clip) return true;
    float cx = r.x + r.width / 2, cy = r.y + r.height / 2;
    return cx >= clip->x && cx <= clip->x + clip->width && cy >= clip->y && cy <= clip->y + clip->height;
}

/// A rectangle of `width` x `height` with the given centre.
UiRect Centred(float cx, float cy, float width, float height) { return {cx - width / 2, cy - height / 2, width, height}; }

class Painter {
public:
    explicit Painter(std::vector<UiShape>& out) : out(out) {}

    void Visit(GameObject& o, const Rect* clip) {
        UiRect clipTopLeft;
        if (clip) clipTopLeft = ToTopLeft(*clip);
        const UiRect* c = clip ? &clipTopLeft : nullptr;
        for (auto& component : o.Components()) {
            if (auto* b = dynamic_cast<Button*>(component.get()); b && b->enabled()) {
                if (Graphic* g = b->TargetGraphic()) tints[g] = b->CurrentTint();
                continue;
            }
            auto* g = dynamic_cast<Graphic*>(component.get());
            if (!g || !g->enabled()) continue;
            auto* rt = o.GetComponent<RectTransform>();
            if (!rt) continue;
            if (auto* image = dynamic_cast<Image*>(g)) AddImage(*image, *rt, c);
            else if (auto* text = dynamic_cast<Text*>(g)) AddText(*text, *rt, c);
        }
    }

    void ApplyTints() {
        if (tints.empty()) return;
        for (UiShape& s : out)
            if (auto it = tints.find(s.source); it != tints.end()) s.color *= it->second;
    }

private:
    void AddImage(const Image& image, const RectTransform& rt, const UiRect* clip) {
        Rect screen = rt.ScreenRect();
        if (screen.width <= 0 || screen.height <= 0) return;
        UiRect box = ToTopLeft(screen);
        Vec2 scale = rt.CanvasScale();

        Region region;
        if (image.sprite && image.preserveAspect) FitAspect(image, box, region);

        UiShape shape;
        shape.source = &image;
        shape.color = image.color;
        shape.texture = image.sprite;
        if (image.type == Image::Type::Filled) {
            float amount = image.fillAmount();
            if (amount <= 0) return;
            switch (image.fillMethod) {
                case Image::FillMethod::Horizontal:
                    // Origin 0 grows from the left, 1 from the right.
                    if (image.fillOrigin == 1) region.Crop(true, 1 - amount, 1);
                    else region.Crop(true, 0, amount);
                    break;
                case Image::FillMethod::Vertical:
                    // Origin 0 grows from the bottom, 1 from the top; the region runs down from the top.
                    if (image.fillOrigin == 1) region.Crop(false, 0, amount);
                    else region.Crop(false, 1 - amount, 1);
                    break;
                case Image::FillMethod::Radial360:
                    AddSweep(image, shape, box, region, scale, clip);
                    return;
            }
        }
        // A negative scale mirrors the widget: its region and texture swap sides on screen.
        if (scale.x < 0) {
            region = {1 - region.x1, region.y0, 1 - region.x0, region.y1, {region.uv.z, region.uv.y, region.uv.x, region.uv.w}};
        }
        if (scale.y < 0) {
            region = {region.x0, 1 - region.y1, region.x1, 1 - region.y0, {region.uv.x, region.uv.w, region.uv.z, region.uv.y}};
        }
        UiRect r{box.x + box.width * region.x0, box.y + box.height * region.y0, box.width * (region.x1 - region.x0),
                 box.height * (region.y1 - region.y0)};
        Vec4 uv = region.uv;
        if (clip && !ClipRect(r, uv, *clip)) return;
        if (r.width <= 0 || r.height <= 0) return;
        shape.rect = r;
        shape.uvRect = uv;
        out.push_back(std::move(shape));
    }

    /// Shrinks the region so the sprite keeps its proportions, centred in the rectangle.
    static void FitAspect(const Image& image, const UiRect& box, Region& region) {
        Vec2 size = TextureSize(*image.sprite);
        if (size.x <= 0 || size.y <= 0) return;
        float spriteAspect = size.x / size.y, boxAspect = box.width / box.height;
        if (spriteAspect > boxAspect) {
            float h = boxAspect / spriteAspect;
            region.y0 = (1 - h) / 2, region.y1 = (1 + h) / 2;
        } else {
            float w = spriteAspect / boxAspect;
            region.x0 = (1 - w) / 2, region.x1 = (1 + w) / 2;
        }
    }

    /// A 360-degree fill. The renderer sweeps from straight up; other origins turn the shape, and
    /// a mirrored widget turns the other way.
    void AddSweep(const Image& image, UiShape& shape, const UiRect& box, const Region& region, Vec2 scale,
                  const UiRect* clip) {
        UiRect r{box.x + box.width * region.x0, box.y + box.height * region.y0, box.width * (region.x1 - region.x0),
                 box.height * (region.y1 - region.y0)};
        if (!CentreInside(r, clip)) return;
        float cx = r.x + r.width / 2, cy = r.y + r.height / 2;
        float turn = 0;
        Vec4 uv = region.uv;
        switch (image.fillOrigin) {
            case 0: turn = Math::Pi, uv = {uv.z, uv.w, uv.x, uv.y}; break;  // bottom; the texture turned back upright
            case 1: turn = Math::Pi / 2; break;                              // right
            case 3: turn = -Math::Pi / 2; break;                             // left
            default: break;                                                  // top
        }
        // A quarter turn swaps the sides, so the turned shape still covers the widget.
        if (image.fillOrigin == 1 || image.fillOrigin == 3) r = Centred(cx, cy, r.height, r.width);
        else r = Centred(cx, cy, r.width, r.height);
        bool mirrored = (scale.x < 0) != (scale.y < 0);
        shape.rect = r;
        shape.uvRect = uv;
        shape.transform.rotation = mirrored ? -turn : turn;
        shape.transform.scale = {scale.x < 0 ? -1.0f : 1.0f, scale.y < 0 ? -1.0f : 1.0f};
        shape.sweep = image.fillClockwise ? UiSweep::Clockwise : UiSweep::CounterClockwise;
        shape.fillAmount = image.fillAmount();
        out.push_back(std::move(shape));
    }

    /// Cuts the rectangle to the mask, and the texture part with it; false when nothing is left.
    static bool ClipRect(UiRect& r, Vec4& uv, const UiRect& clip) {
        float x0 = std::max(r.x, clip.x), y0 = std::max(r.y, clip.y);
        float x1 = std::min(r.x + r.width, clip.x + clip.width), y1 = std::min(r.y + r.height, clip.y + clip.height);
        if (x1 <= x0 || y1 <= y0) return false;
        auto lerp = [](float a, float b, float t) { return a + (b - a) * t; };
        Vec4 cut{lerp(uv.x, uv.z, (x0 - r.x) / r.width), lerp(uv.y, uv.w, (y0 - r.y) / r.height),
                 lerp(uv.x, uv.z, (x1 - r.x) / r.width), lerp(uv.y, uv.w, (y1 - r.y) / r.height)};
        r = {x0, y0, x1 - x0, y1 - y0};
        uv = cut;
        return true;
    }

    void AddText(const Text& text, const RectTransform& rt, const UiRect* clip) {
        if (text.text.empty() || text.fontSize <= 0) return;
        Rect screen = rt.ScreenRect();
        Vec2 scale = rt.CanvasScale();
        if (scale.x == 0 || scale.y == 0) return;
        UiRect box = ToTopLeft(screen);
        if (!CentreInside(box, clip)) return;
        Canvas* canvas = rt.GetCanvas();
        float k = canvas ? canvas->ScaleFactor() : 1;
        UiShape shape;
        shape.kind = UiShape::Kind::Text;
        shape.source = &text;
        shape.color = text.color;
        // Laid out at its unscaled size and scaled as a whole, so a text that grows keeps its
        // line breaks and the font is not baked again at every step of the motion.
        shape.rect = Centred(box.x + box.width / 2, box.y + box.height / 2, box.width / std::abs(scale.x),
                             box.height / std::abs(scale.y));
        shape.transform.scale = scale;
        shape.text = text.text;
        float size = static_cast<float>(text.fontSize) * TextScale::factor;
        if (text.fitSize > 0) size = std::min(size, static_cast<float>(std::max(text.fontSize, text.fitSize)));
        shape.fontSize = size * k;
        shape.style = text.bold ? FontStyle::Bold : FontStyle::Regular;
        shape.align = Horizontal(text.alignment);
        shape.verticalAlign = Vertical(text.alignment);
        shape.wrap = text.wrap;
        out.push_back(std::move(shape));
    }

    std::vector<UiShape>& out;
    std::unordered_map<const Graphic*, Vec4> tints;
};

/// A frame around the focused control, with a soft glow outside it that breathes, so the focus
/// reads on any background. Drawn over everything: the focus is always on the top page.
void AddFocusRing(std::vector<UiShape>& out) {
    UiFocus& focus = EventSystem::Instance().Focus();
    Selectable* control = focus.Focused();
    if (!focus.Visible() || !control || !control->isActiveAndEnabled()) return;
    auto* rt = control->GetComponent<RectTransform>();
    if (!rt) return;
    UiRect box = ToTopLeft(rt->ScreenRect());
    float k = Screen::height / 720.0f;
    float pulse = 0.5f + 0.5f * std::sin(static_cast<float>(Time::unscaledTime) * 5);
    auto frame = [&](float gap, float thickness, Vec4 colour) {
        float x0 = box.x - gap, y0 = box.y - gap, w = box.width + 2 * gap, h = box.height + 2 * gap;
        for (UiRect bar : {UiRect{x0, y0, w, thickness}, UiRect{x0, y0 + h - thickness, w, thickness},
                           UiRect{x0, y0 + thickness, thickness, h - 2 * thickness},
                           UiRect{x0 + w - thickness, y0 + thickness, thickness, h - 2 * thickness}}) {
            UiShape shape;
            shape.rect = bar;
            shape.color = colour;
            out.push_back(std::move(shape));
        }
    };
    frame(14 * k, 8 * k, {1, 0.84f, 0.26f, 0.25f + 0.25f * pulse});
    frame(6 * k, 5 * k, {1, 0.9f, 0.35f, 1});
}

}  // namespace

void UiPainter::Collect(std::vector<UiShape>& out) {
    out.clear();
    RectTransform::LayoutPass pass;
    Painter painter(out);
    WalkInterface([&](GameObject& o, const Rect* clip) { painter.Visit(o, clip); });
    painter.ApplyTints();
    AddFocusRing(out);
    std::erase_if(out, [](const UiShape& s) { return s.color.a <= 0; });
}

}  // namespace engine
