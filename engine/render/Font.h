// A TrueType font (stb_truetype) that bakes glyphs into the shared atlas at each pixel size asked for, measures
// text and lays it out in a rectangle with alignment and optional word wrap. Input is UTF-8.
#pragma once
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/render/GlyphAtlas.h"
#include "engine/render/TextStyle.h"
#include "engine/render/UiRect.h"

namespace engine {

/// One laid-out glyph: where it goes on screen and where it sits in the glyph atlas.
struct GlyphQuad {
    glm::vec2 min{0.0f};  ///< px, top-left on screen
    glm::vec2 max{0.0f};  ///< px, bottom-right
    glm::vec2 uvMin{0.0f};
    glm::vec2 uvMax{0.0f};
};

class Font {
public:
    /// DejaVu Sans (regular or bold), loaded once on first use into the shared atlas; null if the file is missing.
    static Font* Get(FontStyle style);
    /// Any TrueType file; null with the reason in `error` when it cannot be read or parsed.
    static std::unique_ptr<Font> Load(const std::string& path, GlyphAtlas& atlas, std::string& error);

    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    float LineHeight(float size) const;  ///< px, baseline to baseline
    float Ascent(float size) const;  ///< px, top of the line to its baseline

    /// Width of the widest line and height of all lines, in px. A wrapWidth above 0 wraps at spaces as Layout does.
    glm::vec2 Measure(std::string_view text, float size, float wrapWidth = 0.0f) const;
    /// Bakes any glyphs of the text not yet in the atlas at this size.
    void Prepare(std::string_view text, float size);
    /// Quads for the text placed in the rectangle; glyphs are baked as needed.
    std::vector<GlyphQuad> Layout(std::string_view text, float size, const UiRect& rect, TextAlign align,
                                  VerticalAlign verticalAlign, bool wrap);

    GlyphAtlas& Atlas() const { return atlas; }

private:
    struct Data;
    struct Line;

    Font(std::unique_ptr<Data> data, GlyphAtlas& atlas);
    std::vector<Line> BreakLines(const std::u32string& text, int pixelSize, float wrapWidth) const;

    std::vector<GlyphQuad> LayOut(std::string_view text, float size, const UiRect& rect, TextAlign align,
                                  VerticalAlign verticalAlign, bool wrap);

    std::unique_ptr<Data> data;
    GlyphAtlas& atlas;
    /// Interface texts are mostly the same from frame to frame: their prepared glyphs and their
    /// layouts are kept, keyed by everything that shapes them (the atlas height included, since
    /// texture coordinates follow it). Emptied when it grows past a bound.
    std::unordered_set<std::string> prepared;
    std::unordered_map<std::string, std::vector<GlyphQuad>> layouts;
};

}  // namespace engine
