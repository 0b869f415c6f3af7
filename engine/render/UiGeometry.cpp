// Interface tessellation: transformed rectangles, bar and radial fills, and text quads.
#include "engine/render/UiGeometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/common.hpp>
#include <glm/gtc/constants.hpp>

#include "engine/render/Font.h"
#include "engine/render/GlyphAtlas.h"
#include "engine/render/Bitmap.h"

namespace engine {

namespace {

// Packs the colour once per item, so its vertices all carry the same four bytes.
glm::u8vec4 ToBytes(const glm::vec4& colour) {
    return {Bitmap::ToByte(colour.r), Bitmap::ToByte(colour.g), Bitmap::ToByte(colour.b), Bitmap::ToByte(colour.a)};
}

/// Direction from the centre at `angle` radians from straight up (screen y points down).
glm::vec2 SweepDirection(float angle, bool clockwise) {
    // Angle 0 gives (0, -1), straight up on screen. A quarter turn gives (1, 0), to the right,
    // when clockwise and (-1, 0) when not: only the sign of x depends on the direction.
    return {clockwise ? std::sin(angle) : -std::sin(angle), -std::cos(angle)};
}

/// Where a ray from the rectangle's centre leaves it.
glm::vec2 EdgePoint(glm::vec2 half, glm::vec2 direction) {
    // The ray leaves through whichever side it meets first, so t ends as the smaller of the two
    // distances. A component near zero runs parallel to its sides and is skipped to avoid dividing
    // by it; a unit direction has at least one component large enough.
    float t = std::numeric_limits<float>::max();
    if (std::fabs(direction.x) > 1e-7f) {
        t = std::min(t, half.x / std::fabs(direction.x));
    }
    if (std::fabs(direction.y) > 1e-7f) {
        t = std::min(t, half.y / std::fabs(direction.y));
    }
    // Adding half turns the centre-relative hit into local pixels from the top-left. With half
    // (50, 20) and direction (1, 0), t is 50 and the result (100, 20).
    return half + direction * t;
}

}  // namespace

std::vector<glm::vec2> UiGeometry::FillOutline(float width, float height, UiFill fill, float amount) {
    amount = std::clamp(amount, 0.0f, 1.0f);
    // UiFill::None ignores the amount, so an unfilled kind with amount 0 still gives the whole
    // rectangle.
    if (width <= 0.0f || height <= 0.0f || (fill != UiFill::None && amount <= 0.0f)) {
        return {};
    }
    // A full radial fill also takes the plain four corners, which spares it a fan whose last point
    // falls back on its first edge point.
    if (fill == UiFill::None || amount >= 1.0f) {
        return {{0, 0}, {width, 0}, {width, height}, {0, height}};
    }
    if (fill == UiFill::FromLeft) {
        const float right = width * amount;
        return {{0, 0}, {right, 0}, {right, height}, {0, height}};
    }
    if (fill == UiFill::FromRight) {
        // The right edge stays put and the left one moves: width 200 at amount 0.25 starts at 150.
        const float left = width * (1.0f - amount);
        return {{left, 0}, {width, 0}, {width, height}, {left, height}};
    }
    const bool clockwise = fill == UiFill::RadialClockwise;
    const glm::vec2 half(width * 0.5f, height * 0.5f);
    const float sweep = amount * glm::two_pi<float>();
    // The corners' angles from straight up, going the sweep's way round (the same for both directions by symmetry).
    const float firstCorner = std::atan2(half.x, half.y);
    // These must stay in ascending order, because the loop below adds them as outline points in
    // sequence. For a 200 by 100 rectangle they are about 63, 117, 243 and 297 degrees.
    const float corners[4] = {firstCorner, glm::pi<float>() - firstCorner, glm::pi<float>() + firstCorner,
                              glm::two_pi<float>() - firstCorner};
    // Point 0 is the centre that AddRect fans from, and point 1 is the middle of the top side,
    // where each sweep begins.
    std::vector<glm::vec2> outline{half, EdgePoint(half, SweepDirection(0.0f, clockwise))};
    for (float corner : corners) {
        // A corner exactly at the sweep's end is left to the final point, so it is not added
        // twice. A clockwise quarter of a square passes only the 45 degree corner: centre, top
        // middle, top-right corner, right middle.
        if (corner < sweep) {
            outline.push_back(EdgePoint(half, SweepDirection(corner, clockwise)));
        }
    }
    outline.push_back(EdgePoint(half, SweepDirection(sweep, clockwise)));
    return outline;
}

void UiGeometry::UseTexture(const Texture* texture) {
    // Only the last batch may be extended, since joining an earlier one would break painter's
    // order: textures A, B, A make three batches. Call this before appending indices, because the
    // new batch starts at the current index count.
    if (batches.empty() || batches.back().texture != texture) {
        batches.push_back(UiBatch{texture, static_cast<std::uint32_t>(indices.size()), 0});
    }
}

void UiGeometry::Build(const UiDrawList& list) {
    vertices.clear();
    indices.clear();
    batches.clear();
    GlyphAtlas& atlas = GlyphAtlas::Shared();
    // Bake every glyph first: baking may grow the atlas, which would shift coordinates already handed out.
    for (const UiItem& item : list.Items()) {
        if (const auto* text = std::get_if<UiTextItem>(&item)) {
            if (Font* font = Font::Get(text->style)) {
                font->Prepare(text->text, text->size);
            }
        }
    }
    for (const UiItem& item : list.Items()) {
        if (const auto* rect = std::get_if<UiRectItem>(&item)) {
            AddRect(*rect, atlas);
        } else {
            // std::get throws if the item holds anything but text, so a further item type needs
            // its own branch here.
            AddText(std::get<UiTextItem>(item));
        }
    }
    for (UiBatch& batch : batches) {
        batch.indexCount = 0;
    }
    for (std::size_t i = 0; i < batches.size(); ++i) {
        // A batch runs up to the start of the next one, and the last to the end of the indices.
        // Starts of 0 and 12 with 30 indices give counts of 12 and 18.
        const std::uint32_t end = i + 1 < batches.size() ? batches[i + 1].firstIndex : static_cast<std::uint32_t>(indices.size());
        batches[i].indexCount = end - batches[i].firstIndex;
    }
    batches.erase(std::remove_if(batches.begin(), batches.end(), [](const UiBatch& b) { return b.indexCount == 0; }),
                  batches.end());
}

void UiGeometry::AddRect(const UiRectItem& item, GlyphAtlas& atlas) {
    // Returning before UseTexture matters: an invisible item then cannot split a batch between its
    // neighbours.
    if (item.colour.a <= 0.0f) {
        return;
    }
    const std::vector<glm::vec2> outline = FillOutline(item.rect.width, item.rect.height, item.fill, item.fillAmount);
    if (outline.size() < 3) {
        return;
    }
    // Without a texture of its own, the rectangle takes the atlas texture and puts every vertex on
    // the one white coordinate.
    const Texture* texture = item.texture ? item.texture.get() : atlas.GetTexture().get();
    const glm::vec2 white = atlas.WhiteUv();
    UseTexture(texture);
    const auto base = static_cast<std::uint32_t>(vertices.size());
    const glm::u8vec4 colour = ToBytes(item.colour);
    const glm::vec2 origin(item.rect.x, item.rect.y);
    for (const glm::vec2& local : outline) {
        // The fraction is of the full rectangle, so a partial fill crops the texture instead of
        // squeezing it: half from the left reaches f.x = 0.5. FillOutline returned nothing for
        // sizes of zero or less, so the division is by positive values.
        const glm::vec2 f = local / glm::vec2(item.rect.width, item.rect.height);
        const glm::vec2 uv = item.texture ? glm::vec2(glm::mix(item.uvRect.x, item.uvRect.z, f.x), glm::mix(item.uvRect.y, item.uvRect.w, f.y))
                                          : white;
        // The transform gets the full rectangle too, which keeps the pivot still while the fill
        // amount changes.
        vertices.push_back(UiVertex{item.transform.Apply(item.rect, origin + local), uv, colour});
    }
    // Rectangles are convex and a radial sweep is star-shaped about its centre (point 0), so a fan from point 0 covers both.
    for (std::uint32_t i = 1; i + 1 < outline.size(); ++i) {
        // Four points give the triangles (0, 1, 2) and (0, 2, 3), offset by base.
        indices.insert(indices.end(), {base, base + i, base + i + 1});
    }
}

void UiGeometry::AddText(const UiTextItem& item) {
    Font* font = Font::Get(item.style);
    if (font == nullptr || item.text.empty() || item.colour.a <= 0.0f) {
        return;
    }
    const std::vector<GlyphQuad> quads = font->Layout(item.text, item.size, item.rect, item.align, item.verticalAlign, item.wrap);
    if (quads.empty()) {
        return;
    }
    UseTexture(font->Atlas().GetTexture().get());
    const glm::u8vec4 colour = ToBytes(item.colour);
    for (const GlyphQuad& q : quads) {
        const auto base = static_cast<std::uint32_t>(vertices.size());
        // Corners go top-left, top-right, bottom-right, bottom-left. All use the item's rectangle,
        // so the text turns as one block about a single pivot.
        vertices.push_back(UiVertex{item.transform.Apply(item.rect, q.min), q.uvMin, colour});
        vertices.push_back(UiVertex{item.transform.Apply(item.rect, {q.max.x, q.min.y}), {q.uvMax.x, q.uvMin.y}, colour});
        vertices.push_back(UiVertex{item.transform.Apply(item.rect, q.max), q.uvMax, colour});
        vertices.push_back(UiVertex{item.transform.Apply(item.rect, {q.min.x, q.max.y}), {q.uvMin.x, q.uvMax.y}, colour});
        indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
}

}  // namespace engine
