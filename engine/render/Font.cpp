// Glyph baking, metrics, line breaking and text layout on stb_truetype; its one implementation lives here.
#include "engine/render/Font.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <iterator>
#include <unordered_map>

#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

#include "engine/core/Log.h"
#include "engine/core/RegularFile.h"
#include "engine/render/Utf8.h"

namespace engine {

namespace {

// Rounds a size to whole pixels, half away from zero, and never below 1: 15.4 gives 15, 15.5 gives
// 16 and 0.2 gives 1. Sizes that round alike share baked glyphs, widths and line heights.
int PixelSize(float size) {
    return std::max(1, static_cast<int>(std::lround(size)));
}

// Newlines are left out because BreakLines splits at them first. A no-break space is not listed
// either, so it counts as part of a word.
bool IsSpace(char32_t c) {
    return c == U' ' || c == U'\t';
}

}  // namespace

struct Font::Data {
    // info keeps a pointer into these bytes, so they must not be resized or replaced once
    // stbtt_InitFont has run.
    std::vector<unsigned char> bytes;
    stbtt_fontinfo info{};
    int ascent = 0;  ///< font units
    int descent = 0;  ///< font units, negative
    int lineGap = 0;  ///< font units

    struct Glyph {
        glm::ivec2 atlasAt{0};  ///< texel
        int width = 0;  ///< px
        int height = 0;  ///< px
        int offsetX = 0;  ///< px from the pen
        int offsetY = 0;  ///< px from the baseline, negative is up
        bool inAtlas = false;
    };
    // Keyed by pixel size and character. Entries stay put when the map grows, so the references
    // Bake hands out remain valid.
    std::unordered_map<std::uint64_t, Glyph> baked;
    // Mutable because const measuring fills this cache and the next one on the way. Neither
    // depends on a pixel size, so one entry serves every size.
    mutable std::unordered_map<char32_t, int> glyphIndex;
    mutable std::unordered_map<int, int> advance;  ///< font units, by glyph index

    float Scale(int pixelSize) const { return stbtt_ScaleForPixelHeight(&info, static_cast<float>(pixelSize)); }

    int GlyphIndex(char32_t c) const {
        const auto found = glyphIndex.find(c);
        if (found != glyphIndex.end()) {
            return found->second;
        }
        // stb_truetype answers 0 for a character the font lacks, which is the font's missing-glyph
        // shape; that answer is cached like the others.
        const int index = stbtt_FindGlyphIndex(&info, static_cast<int>(c));
        glyphIndex.emplace(c, index);
        return index;
    }

    int Advance(int glyph) const {
        const auto found = advance.find(glyph);
        if (found != advance.end()) {
            return found->second;
        }
        int width = 0;
        int bearing = 0;
        stbtt_GetGlyphHMetrics(&info, glyph, &width, &bearing);
        advance.emplace(glyph, width);
        return width;
    }

    /// Pen advance in px from one character to the next, kerning included.
    float Step(char32_t c, char32_t next, float scale) const {
        const int glyph = GlyphIndex(c);
        float step = static_cast<float>(Advance(glyph)) * scale;
        if (next != 0) {
            step += static_cast<float>(stbtt_GetGlyphKernAdvance(&info, glyph, GlyphIndex(next))) * scale;
        }
        return step;
    }

    const Glyph& Bake(char32_t c, int pixelSize, GlyphAtlas& atlas) {
        // The size fills the upper 32 bits and the character the lower: 'A' (65) at 16 px gives 16
        // * 2^32 + 65, so no two pairs share a key.
        const std::uint64_t key = (static_cast<std::uint64_t>(pixelSize) << 32) | static_cast<std::uint64_t>(c);
        const auto found = baked.find(key);
        if (found != baked.end()) {
            return found->second;
        }
        Glyph glyph;
        const float scale = Scale(pixelSize);
        const int index = GlyphIndex(c);
        int x0 = 0;
        int y0 = 0;
        int x1 = 0;
        int y1 = 0;
        // The box is relative to the pen on the baseline with y down: corners (1, -12) and (9, 0)
        // give an 8 by 12 glyph whose top sits 12 px above the baseline.
        stbtt_GetGlyphBitmapBox(&info, index, scale, scale, &x0, &y0, &x1, &y1);
        glyph.width = x1 - x0;
        glyph.height = y1 - y0;
        glyph.offsetX = x0;
        glyph.offsetY = y0;
        // A space has an empty box and takes no atlas room. It is still recorded, with inAtlas
        // false, so LayOut moves the pen past it without making a quad.
        if (glyph.width > 0 && glyph.height > 0) {
            if (const auto at = atlas.Allocate(glyph.width, glyph.height)) {
                std::vector<unsigned char> coverage(static_cast<std::size_t>(glyph.width) * static_cast<std::size_t>(glyph.height));
                stbtt_MakeGlyphBitmap(&info, coverage.data(), glyph.width, glyph.height, glyph.width, scale, scale, index);
                atlas.Write(*at, glyph.width, glyph.height, coverage.data());
                glyph.atlasAt = *at;
                glyph.inAtlas = true;
            }
        }
        return baked.emplace(key, glyph).first->second;
    }
};

// A half-open range of the decoded text. The spaces it was wrapped at and the newline that ended
// it are outside.
struct Font::Line {
    std::size_t begin = 0;
    std::size_t end = 0;  ///< one past the last character drawn
    float width = 0.0f;  ///< px
};

// The atlas is held by reference and must outlive the font.
Font::Font(std::unique_ptr<Data> data, GlyphAtlas& atlas) : data(std::move(data)), atlas(atlas) {}

Font::~Font() = default;

std::unique_ptr<Font> Font::Load(const std::string& path, GlyphAtlas& atlas, std::string& error) {
    std::string problem;
    std::optional<std::string> bytes = ReadRegularFile(path, 64 * 1024 * 1024, problem);
    if (!bytes) {
        error = Str("cannot open font file: ", path, " (", problem, ")");
        return nullptr;
    }
    auto data = std::make_unique<Data>();
    data->bytes.assign(bytes->begin(), bytes->end());
    const int offset = stbtt_GetFontOffsetForIndex(data->bytes.data(), 0);
    if (data->bytes.size() < 12 || offset < 0 || !stbtt_InitFont(&data->info, data->bytes.data(), offset)) {
        error = Str("not a TrueType font: ", path);
        return nullptr;
    }
    stbtt_GetFontVMetrics(&data->info, &data->ascent, &data->descent, &data->lineGap);
    return std::unique_ptr<Font>(new Font(std::move(data), atlas));
}

Font* Font::Get(FontStyle style) {
    static std::array<std::unique_ptr<Font>, 2> fonts;
    static std::array<bool, 2> tried{};
    const auto slot = static_cast<std::size_t>(style == FontStyle::Bold ? 1 : 0);
    // tried is kept apart from the pointer so that a missing file is looked for and logged once,
    // not at each call.
    if (!tried[slot]) {
        tried[slot] = true;
        const std::string path = std::string(DINOHAUL_FONT_DIR) + (slot == 1 ? "/DejaVuSans-Bold.ttf" : "/DejaVuSans.ttf");
        std::string error;
        fonts[slot] = Load(path, GlyphAtlas::Shared(), error);
        if (!fonts[slot]) {
            Log::Error(Str("Interface font not loaded, text will not show: ", error));
        }
    }
    return fonts[slot].get();
}

float Font::LineHeight(float size) const {
    const int pixelSize = PixelSize(size);
    return static_cast<float>(data->ascent - data->descent + data->lineGap) * data->Scale(pixelSize);
}

float Font::Ascent(float size) const {
    const int pixelSize = PixelSize(size);
    return static_cast<float>(data->ascent) * data->Scale(pixelSize);
}

// With words 20 px wide, spaces 5 px and a wrap width of 50, "aa bb cc" breaks after "bb": that
// word ends at 45, while "cc" would end at 70. The lines are [0, 5) and [6, 8), 45 and 20 px wide.
std::vector<Font::Line> Font::BreakLines(const std::u32string& text, int pixelSize, float wrapWidth) const {
    const float scale = data->Scale(pixelSize);
    std::vector<Line> lines;
    std::size_t start = 0;
    // The <= gives empty text one empty line, and text ending in a newline an empty last line.
    while (start <= text.size()) {
        std::size_t stop = text.find(U'\n', start);
        if (stop == std::u32string::npos) {
            stop = text.size();
        }
        // Greedy wrapping: a line takes whole words while they fit; a word longer than the line stands alone.
        Line line{start, start, 0.0f};
        float pen = 0.0f;
        std::size_t i = start;
        while (i < stop) {
            std::size_t wordEnd = i;
            while (wordEnd < stop && !IsSpace(text[wordEnd])) {
                ++wordEnd;
            }
            float wordWidth = 0.0f;
            for (std::size_t k = i; k < wordEnd; ++k) {
                wordWidth += data->Step(text[k], k + 1 < wordEnd ? text[k + 1] : 0, scale);
            }
            // The test for a non-empty line keeps an overlong first word from leaving an empty
            // line above it. A wrapWidth of 0 never wraps.
            if (wrapWidth > 0.0f && line.end > line.begin && pen + wordWidth > wrapWidth) {
                lines.push_back(line);
                line = Line{i, i, 0.0f};
                pen = 0.0f;
            }
            pen += wordWidth;
            // The width stops at the word, before pen moves over the spaces, so trailing spaces do
            // not shift centred or right-aligned text.
            line.end = wordEnd;
            line.width = pen;
            std::size_t spaceEnd = wordEnd;
            while (spaceEnd < stop && IsSpace(text[spaceEnd])) {
                pen += data->Step(text[spaceEnd], 0, scale);
                ++spaceEnd;
            }
            if (line.end == line.begin && wordEnd == i) {
                // A line that starts with spaces keeps them (indentation).
                line.end = spaceEnd;
                line.width = pen;
            }
            i = spaceEnd;
        }
        lines.push_back(line);
        start = stop + 1;
    }
    return lines;
}

glm::vec2 Font::Measure(std::string_view text, float size, float wrapWidth) const {
    const std::u32string decoded = Utf8::Decode(text);
    const std::vector<Line> lines = BreakLines(decoded, PixelSize(size), wrapWidth);
    float width = 0.0f;
    for (const Line& line : lines) {
        width = std::max(width, line.width);
    }
    return {width, LineHeight(size) * static_cast<float>(lines.size())};
}

namespace {
constexpr std::size_t cacheBound = 2048;  ///< entries before a cache starts over

// Adds a value's raw bytes, so it suits plain values only; a pointer or string would be keyed by
// address.
template <typename T>
void Append(std::string& key, const T& value) {
    key.append(reinterpret_cast<const char*>(&value), sizeof value);
}
}  // namespace

void Font::Prepare(std::string_view text, float size) {
    const int pixelSize = PixelSize(size);
    std::string key(text);
    Append(key, pixelSize);
    if (prepared.count(key)) return;
    // Starting over is cheap: baked still has the glyphs, so the next Prepare of a text only looks
    // them up.
    if (prepared.size() >= cacheBound) prepared.clear();
    prepared.insert(std::move(key));
    for (char32_t c : Utf8::Decode(text)) {
        if (c != U'\n') {
            data->Bake(c, pixelSize, atlas);
        }
    }
}

std::vector<GlyphQuad> Font::Layout(std::string_view text, float size, const UiRect& rect, TextAlign align,
                                    VerticalAlign verticalAlign, bool wrap) {
    // Must come before the key is made: baking may grow the atlas, and both the key and the cached
    // texture coordinates depend on its height.
    Prepare(text, size);
    std::string key(text);
    Append(key, size);
    Append(key, rect);
    Append(key, align);
    Append(key, verticalAlign);
    Append(key, wrap);
    Append(key, atlas.GetTexture()->Height());
    if (auto it = layouts.find(key); it != layouts.end()) return it->second;
    if (layouts.size() >= cacheBound) layouts.clear();
    return layouts[key] = LayOut(text, size, rect, align, verticalAlign, wrap);
}

std::vector<GlyphQuad> Font::LayOut(std::string_view text, float size, const UiRect& rect, TextAlign align,
                                    VerticalAlign verticalAlign, bool wrap) {
    const int pixelSize = PixelSize(size);
    const float scale = data->Scale(pixelSize);
    const std::u32string decoded = Utf8::Decode(text);
    // All glyphs are baked before the first quad is made, since a growing atlas would leave
    // earlier quads with outdated texture coordinates.
    Prepare(text, size);
    const std::vector<Line> lines = BreakLines(decoded, pixelSize, wrap ? rect.width : 0.0f);
    const float lineHeight = LineHeight(size);
    const float blockHeight = lineHeight * static_cast<float>(lines.size());
    float top = rect.y;
    if (verticalAlign == VerticalAlign::Middle) {
        // A 40 px block in a rectangle at y 100, 60 high, starts at 110 in the middle and at 120
        // at the bottom.
        top = rect.y + (rect.height - blockHeight) * 0.5f;
    } else if (verticalAlign == VerticalAlign::Bottom) {
        top = rect.y + rect.height - blockHeight;
    }

    std::vector<GlyphQuad> quads;
    quads.reserve(decoded.size());
    for (std::size_t l = 0; l < lines.size(); ++l) {
        const Line& line = lines[l];
        float pen = rect.x;
        if (align == TextAlign::Centre) {
            pen = rect.x + (rect.width - line.width) * 0.5f;
        } else if (align == TextAlign::Right) {
            pen = rect.x + rect.width - line.width;
        }
        // Whole-pixel baselines and glyph origins keep small text crisp.
        const float baseline = std::round(top + static_cast<float>(l) * lineHeight + Ascent(size));
        for (std::size_t i = line.begin; i < line.end; ++i) {
            const char32_t c = decoded[i];
            const Data::Glyph& glyph = data->Bake(c, pixelSize, atlas);
            if (glyph.inAtlas) {
                GlyphQuad quad;
                // Only the drawn position is rounded; pen keeps its fraction so errors do not add
                // up. Steps of 7.4 px land at 0, 7, 15 and 22.
                quad.min = glm::vec2(std::round(pen) + static_cast<float>(glyph.offsetX), baseline + static_cast<float>(glyph.offsetY));
                quad.max = quad.min + glm::vec2(static_cast<float>(glyph.width), static_cast<float>(glyph.height));
                quad.uvMin = atlas.Uv(glm::vec2(glyph.atlasAt));
                quad.uvMax = atlas.Uv(glm::vec2(glyph.atlasAt + glm::ivec2(glyph.width, glyph.height)));
                quads.push_back(quad);
            }
            pen += data->Step(c, i + 1 < line.end ? decoded[i + 1] : 0, scale);
        }
    }
    return quads;
}

}  // namespace engine
