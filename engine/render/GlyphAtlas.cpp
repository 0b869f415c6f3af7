// Shelf packing of glyph bitmaps into the shared interface texture.
#include "engine/render/GlyphAtlas.h"

#include <algorithm>
#include <cstring>

#include "engine/core/Log.h"

namespace engine {

namespace {

// Packs glyph bitmaps left to right on shelves in one white texture whose alpha holds their
// coverage. Allocate reserves a place, opening a new shelf or doubling the height when needed, and
// Write then fills it. A white block in the first corner lets untextured shapes share the texture
// through WhiteUv.
constexpr int whiteSize = 4;  ///< texels; sampled at its centre so filtering only ever sees white

}  // namespace

GlyphAtlas::GlyphAtlas(int width, int height, int maxHeight) : maxHeight(std::max(maxHeight, height)) {
    Bitmap image(width, height, glm::vec4(1.0f, 1.0f, 1.0f, 0.0f));
    for (int y = 0; y < whiteSize; ++y) {
        for (int x = 0; x < whiteSize; ++x) {
            image.Set(x, y, glm::vec4(1.0f));
        }
    }
    texture = std::make_shared<Texture>(std::move(image));
    texture->SetWrap(TextureWrap::Clamp);
    texture->SetFilter(TextureFilter::Linear);
    shelfX = whiteSize + padding;
    shelfHeight = whiteSize;
}

GlyphAtlas& GlyphAtlas::Shared() {
    static GlyphAtlas atlas;
    return atlas;
}

std::optional<glm::ivec2> GlyphAtlas::Allocate(int width, int height) {
    const int atlasWidth = texture->Width();
    const int w = width + padding;
    const int h = height + padding;
    if (w > atlasWidth) {
        return std::nullopt;
    }
    // The closed shelf's remaining width is given up; the new one starts at the left edge below
    // its tallest glyph.
    if (shelfX + w > atlasWidth) {
        shelfY += shelfHeight + padding;
        shelfX = 0;
        shelfHeight = 0;
    }
    // Doubles until the glyph fits: from 256 with a maxHeight of 600 it reaches 512, and 1024 is
    // refused.
    while (shelfY + h > texture->Height()) {
        const int grown = texture->Height() * 2;
        if (grown > maxHeight) {
            if (!warnedFull) {
                Log::Warning("Glyph atlas full: further glyphs are not drawn");
                warnedFull = true;
            }
            return std::nullopt;
        }
        texture->Modify([&](Bitmap& image) {
            Bitmap bigger(image.Width(), grown, glm::vec4(1.0f, 1.0f, 1.0f, 0.0f));
            // One block copy is enough because the width is unchanged, so each row keeps its
            // offset and placed glyphs keep their texels.
            std::memcpy(bigger.Pixels().data(), image.Pixels().data(), image.Pixels().size());
            image = std::move(bigger);
        });
    }
    const glm::ivec2 at(shelfX, shelfY);
    shelfX += w;
    shelfHeight = std::max(shelfHeight, h);
    return at;
}

void GlyphAtlas::Write(glm::ivec2 at, int width, int height, const unsigned char* coverage) {
    texture->Modify([&](Bitmap& image) {
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const int tx = at.x + x;
                const int ty = at.y + y;
                if (tx < image.Width() && ty < image.Height()) {
                    const std::size_t i = (static_cast<std::size_t>(ty) * static_cast<std::size_t>(image.Width()) +
                                           static_cast<std::size_t>(tx)) * 4;
                    // Four bytes a texel, of which only alpha is written; coverage has one byte a
                    // texel in rows of exactly width.
                    image.Pixels()[i + 3] = coverage[y * width + x];
                }
            }
        }
    });
}

// Divides by the current height, so a uv worked out before the atlas grew no longer points at its
// glyph.
glm::vec2 GlyphAtlas::Uv(glm::vec2 texel) const {
    return texel / glm::vec2(static_cast<float>(texture->Width()), static_cast<float>(texture->Height()));
}

glm::vec2 GlyphAtlas::WhiteUv() const {
    return Uv(glm::vec2(whiteSize * 0.5f));
}

}  // namespace engine
