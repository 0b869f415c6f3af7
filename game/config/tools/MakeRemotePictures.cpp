// Draws the pictures of our development configuration store (assets/remote/ads2018): the menu
// ad and the four more-games tiles, each a sky, hills, a simple truck or dinosaur and the game's
// name. Drawn here so that no picture of unknown origin ships with the game.
//   config_make_pictures <assets/remote/ads2018>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

#include <glm/glm.hpp>

#include "engine/render/Bitmap.h"
#include "engine/render/ImageCodec.h"

namespace {

using engine::Bitmap;
using Colour = glm::vec4;

void Blend(Bitmap& b, int x, int y, Colour c, float cover = 1) {
    // Pixels outside the picture are ignored, so the shapes and letters may hang over an edge
    // without checks of their own.
    if (x < 0 || y < 0 || x >= b.Width() || y >= b.Height()) return;
    // A colour alpha of 0.9 at cover 0.5 gives 0.45, so 55% of the old pixel remains. The new
    // colour enters with alpha 1, which keeps an opaque picture opaque.
    const float a = c.a * cover;
    b.Set(x, y, b.At(x, y) * (1 - a) + Colour(c.r, c.g, c.b, 1) * a);
}

// Overwrites every pixel instead of blending, so it has to be the first thing drawn.
void Sky(Bitmap& b, Colour top, Colour horizon) {
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x) b.Set(x, y, glm::mix(top, horizon, float(y) / b.Height()));
}

void Hills(Bitmap& b, Colour c, float base, float height, float waves, float phase) {
    for (int x = 0; x < b.Width(); ++x) {
        const float u = float(x) / b.Width();
        // The sine is brought into 0 to 1, so the ridge runs between base - height and base as
        // fractions of the picture. With 0.78 and 0.14 on 540 rows that is row 345 to row 421.
        // `waves` counts the full swings across the width.
        const int top = int(b.Height() * (base - height * (0.5f + 0.5f * std::sin(u * waves * 6.283f + phase))));
        for (int y = std::max(0, top); y < b.Height(); ++y) Blend(b, x, y, c);
    }
}

// The far edges x1 and y1 are left out, so a box from 0 to 2 is two pixels wide, and a reversed
// range paints nothing.
void Box(Bitmap& b, int x0, int y0, int x1, int y1, Colour c) {
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) Blend(b, x, y, c);
}

void Disc(Bitmap& b, float cx, float cy, float r, Colour c) {
    // The square reaches one pixel beyond the radius to take in the soft edge.
    for (int y = int(cy - r - 1); y <= int(cy + r + 1); ++y)
        for (int x = int(cx - r - 1); x <= int(cx + r + 1); ++x) {
            const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
            // For radius 10 a pixel centre at distance 9.5 is covered fully, at 10 by half and at
            // 10.5 not at all.
            Blend(b, x, y, c, std::clamp(r - d + 0.5f, 0.0f, 1.0f));
        }
}

/// A side-on truck, `s` pixels to a unit, its wheels standing on `ground`.
void Truck(Bitmap& b, float x, float ground, float s, Colour body) {
    const Colour dark{0.12f, 0.12f, 0.14f, 1}, glass{0.7f, 0.85f, 0.95f, 1};
    // Up is towards smaller y. With ground 500 and s 42 the bed spans rows 365 to 466.
    Box(b, int(x), int(ground - 3.2f * s), int(x + 6 * s), int(ground - 0.8f * s), body);                   // bed
    Box(b, int(x + 6.2f * s), int(ground - 3.6f * s), int(x + 8.6f * s), int(ground - 0.8f * s), body);     // cab
    Box(b, int(x + 6.8f * s), int(ground - 3.3f * s), int(x + 8.2f * s), int(ground - 2.3f * s), glass);    // window
    for (float wx : {1.3f, 4.6f, 7.4f}) {
        // The lighter hub comes second, or the tyre would cover it.
        Disc(b, x + wx * s, ground - 0.7f * s, 0.75f * s, dark);
        Disc(b, x + wx * s, ground - 0.7f * s, 0.3f * s, Colour(0.6f, 0.6f, 0.62f, 1));
    }
}

/// A long-necked dinosaur facing right, its feet on `ground`.
void Dino(Bitmap& b, float x, float ground, float s, Colour skin) {
    Disc(b, x, ground - 2.2f * s, 1.6f * s, skin);  // body
    // The legs begin 1.4 units up and the body ends 0.6 units up, so they overlap and no gap
    // shows.
    for (float lx : {-0.9f, 0.9f}) Box(b, int(x + (lx - 0.3f) * s), int(ground - 1.4f * s), int(x + (lx + 0.3f) * s), int(ground), skin);
    for (int i = 0; i < 12; ++i) {  // neck, then tail, as chains of discs
        // Dividing by 11 makes the twelve discs run from t = 0 to exactly 1. The neck thins from
        // 0.55 to 0.4 units and the tail from 0.6 to 0.15, with steps short enough for the discs
        // to overlap.
        const float t = i / 11.0f;
        Disc(b, x + (1.2f + 1.3f * t) * s, ground - (2.8f + 2.6f * t) * s, (0.55f - 0.15f * t) * s, skin);
        Disc(b, x - (1.2f + 2.2f * t) * s, ground - (2.0f - 0.9f * t) * s, (0.6f - 0.45f * t) * s, skin);
    }
    Disc(b, x + 2.8f * s, ground - 5.5f * s, 0.55f * s, skin);                   // head
    Disc(b, x + 2.95f * s, ground - 5.65f * s, 0.12f * s, Colour(0.05f, 0.05f, 0.05f, 1));
}

// Load must succeed before Draw. font_ points into data_, so the bytes have to stay in place while
// the font is in use, and a copied object would still refer to the first one's bytes.
class Lettering {
public:
    bool Load(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        data_.assign(std::istreambuf_iterator<char>(in), {});
        // A file that cannot be opened leaves data_ empty, and the test stops before the font
        // parser looks at it.
        return !data_.empty() && stbtt_InitFont(&font_, data_.data(), 0);
    }
    /// Draws one line centred on cx, its baseline at `baseline`, with a dark shadow.
    void Draw(Bitmap& b, const std::string& text, float cx, float baseline, float px, Colour c) {
        const float scale = stbtt_ScaleForPixelHeight(&font_, px);
        // The width is summed first because centring needs it before the first letter is placed.
        // Text is taken byte by byte as code points, so titles should be plain ASCII.
        float width = 0;
        for (char ch : text) {
            int advance, lsb;
            stbtt_GetCodepointHMetrics(&font_, ch, &advance, &lsb);
            width += advance * scale;
        }
        // The shadow pass goes first so that the letters land on top. At 64 pixels it is shifted
        // by 3.2 to the right and down.
        for (auto [dx, colour] : {std::pair{px * 0.05f, Colour(0, 0, 0, 0.55f)}, std::pair{0.0f, c}}) {
            float pen = cx - width / 2 + dx;
            for (char ch : text) {
                int w = 0, h = 0, ox = 0, oy = 0, advance = 0, lsb = 0;
                // ox and oy lead from the pen to the bitmap's top left corner. A space has no
                // bitmap and zero size, so the loops skip it.
                unsigned char* glyph = stbtt_GetCodepointBitmap(&font_, scale, scale, ch, &w, &h, &ox, &oy);
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x)
                        Blend(b, int(pen) + ox + x, int(baseline + dx) + oy + y, colour, glyph[y * w + x] / 255.0f);
                stbtt_FreeBitmap(glyph, nullptr);
                stbtt_GetCodepointHMetrics(&font_, ch, &advance, &lsb);
                // The pen stays fractional and is cut to whole pixels only when drawing, so
                // rounding errors do not add up along the line.
                pen += advance * scale;
            }
        }
    }

private:
    std::vector<unsigned char> data_;
    stbtt_fontinfo font_{};
};

// `truck` chooses between Truck and Dino, and `actor` is the colour of whichever is drawn.
struct Tile {
    const char* file;
    const char* title;
    Colour sky, horizon, hills;
    bool truck;
    Colour actor;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: config_make_pictures <folder>\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    Lettering bold;
    if (!bold.Load("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf")) {
        std::fprintf(stderr, "cannot read the DejaVu Sans Bold font\n");
        return 1;
    }
    // Reports its own failure, so callers only need to leave with code 1; pictures written earlier
    // remain.
    auto save = [&](const Bitmap& b, const char* name) {
        if (engine::ImageCodec::WritePng(b, (folder / name).string())) return true;
        std::fprintf(stderr, "cannot write %s\n", (folder / name).string().c_str());
        return false;
    };

    // The menu ad: 960 x 540.
    Bitmap ad(960, 540);
    // Later shapes cover earlier ones, so the order runs from back to front: sky, sun, far hills,
    // near hills, figures, lettering.
    Sky(ad, {0.98f, 0.62f, 0.3f, 1}, {0.99f, 0.88f, 0.6f, 1});
    Disc(ad, 760, 150, 70, {1, 0.95f, 0.7f, 0.9f});
    Hills(ad, {0.55f, 0.42f, 0.3f, 1}, 0.78f, 0.14f, 1.5f, 0.3f);
    Hills(ad, {0.36f, 0.28f, 0.2f, 1}, 0.92f, 0.06f, 3, 1.2f);
    Dino(ad, 250, 470, 34, {0.3f, 0.55f, 0.3f, 1});
    Truck(ad, 480, 500, 42, {0.85f, 0.2f, 0.15f, 1});
    bold.Draw(ad, "DINO HAUL: CANYON RUN", 480, 110, 64, {1, 1, 1, 1});
    bold.Draw(ad, "New trucks, new dinosaurs. Play free!", 480, 175, 34, {1, 0.97f, 0.85f, 1});
    if (!save(ad, "menuad.png")) return 1;

    const Tile tiles[] = {
        {"mg1.png", "Canyon Run", {0.98f, 0.62f, 0.3f, 1}, {0.99f, 0.88f, 0.6f, 1}, {0.5f, 0.38f, 0.26f, 1}, true, {0.85f, 0.2f, 0.15f, 1}},
        {"mg2.png", "Raptor Ranch", {0.35f, 0.65f, 0.95f, 1}, {0.75f, 0.9f, 1, 1}, {0.3f, 0.6f, 0.25f, 1}, false, {0.75f, 0.5f, 0.2f, 1}},
        {"mg3.png", "Snow Plough", {0.55f, 0.65f, 0.8f, 1}, {0.9f, 0.93f, 0.97f, 1}, {0.96f, 0.97f, 1, 1}, true, {0.2f, 0.4f, 0.85f, 1}},
        {"mg4.png", "Swamp Giants", {0.2f, 0.35f, 0.35f, 1}, {0.55f, 0.7f, 0.55f, 1}, {0.22f, 0.36f, 0.2f, 1}, false, {0.45f, 0.5f, 0.35f, 1}},
    };
    for (const Tile& t : tiles) {
        Bitmap tile(360, 200);
        Sky(tile, t.sky, t.horizon);
        Hills(tile, t.hills, 0.85f, 0.12f, 2, 0.7f);
        // At 17 pixels a unit the truck is 8.6 * 17, about 146 pixels long, which puts it near the
        // middle of the 360-pixel tile.
        if (t.truck) Truck(tile, 110, 185, 17, t.actor);
        else Dino(tile, 170, 185, 16, t.actor);
        bold.Draw(tile, t.title, 180, 48, 34, {1, 1, 1, 1});
        if (!save(tile, t.file)) return 1;
    }
    return 0;
}
