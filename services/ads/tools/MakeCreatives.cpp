// Remakes the sample house-ad pictures of assets/remote/ads: make_ad_creatives <folder>. Each is a
// drawn poster (sky, hills, a truck, a headline) so a player sees a real ad on every network.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/render/Bitmap.h"
#include "engine/render/Font.h"
#include "engine/render/ImageCodec.h"

using engine::Bitmap;
using glm::vec4;

namespace {

// Draw places its shapes in absolute pixels for this size, so changing it means moving them too.
constexpr int kWidth = 1280, kHeight = 640;

// t is not clamped: 0 gives a, 1 gives b, and callers keep it within that range.
vec4 Mix(vec4 a, vec4 b, float t) { return a + (b - a) * t; }

// Pixels outside the image are ignored, which lets the shapes overhang its edges. The colour's own
// alpha is not used here, so callers fold it into alpha. The last step zeroes the mixed alpha and
// adds 1, keeping the poster opaque.
void Blend(Bitmap& image, int x, int y, vec4 colour, float alpha) {
    if (x < 0 || y < 0 || x >= image.Width() || y >= image.Height() || alpha <= 0) return;
    vec4 under = image.At(x, y);
    image.Set(x, y, vec4(Mix(under, colour, std::min(1.0f, alpha))) * vec4(1, 1, 1, 0) + vec4(0, 0, 0, 1));
}

// The right and bottom edges are exclusive, so boxes that share an edge meet without overlapping.
void Box(Bitmap& image, int x0, int y0, int x1, int y1, vec4 colour) {
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) Blend(image, x, y, colour, colour.a);
}

// Distance is measured from pixel centres, and coverage falls from 1 to 0 across one pixel at the
// rim to smooth it. For r = 5, a pixel at distance 4.5 is full, at 5 half and at 5.5 empty. The
// scanned square is a pixel wider than the radius to include that rim.
void Disc(Bitmap& image, float cx, float cy, float r, vec4 colour) {
    for (int y = static_cast<int>(cy - r - 1); y <= cy + r + 1; ++y)
        for (int x = static_cast<int>(cx - r - 1); x <= cx + r + 1; ++x) {
            float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
            Blend(image, x, y, colour, std::clamp(r - d + 0.5f, 0.0f, 1.0f) * colour.a);
        }
}

// Centres one line across the whole width in a band 1.4 times the size high, starting at y.
// Without the font it draws nothing and the poster is still made.
void Words(Bitmap& image, const std::string& text, float size, float y, vec4 colour, engine::FontStyle style) {
    engine::Font* font = engine::Font::Get(style);
    if (!font) return;
    auto quads = font->Layout(text, size, {0, y, static_cast<float>(kWidth), size * 1.4f}, engine::TextAlign::Centre,
                              engine::VerticalAlign::Middle, false);
    const Bitmap& atlas = font->Atlas().GetTexture()->GetImage();
    for (const auto& q : quads) {
        // The glyph's corner in atlas pixels; uvMin.x = 0.25 in an atlas 512 wide is column 128.
        // From there the loops step one atlas pixel per image pixel, with no scaling.
        glm::vec2 t0 = q.uvMin * glm::vec2(atlas.Width(), atlas.Height());
        for (int y = static_cast<int>(q.min.y); y < q.max.y; ++y)
            for (int x = static_cast<int>(q.min.x); x < q.max.x; ++x) {
                float coverage = atlas.At(static_cast<int>(t0.x + (x - q.min.x)), static_cast<int>(t0.y + (y - q.min.y))).a;
                // A shadow three rows lower at 45% strength. Rows run downward, so a glyph's
                // shadow is laid before its own letter pixels reach that row and cover it.
                Blend(image, x, y + 3, vec4(0, 0, 0, 1), coverage * 0.45f);
                Blend(image, x, y, colour, coverage);
            }
    }
}

// file is relative to the output folder, and its extension picks the encoder in main. The
// initialisers there are positional, so the order of the fields matters.
struct Poster {
    const char* file;
    vec4 skyTop, skyBottom, hills, truck;
    const char* headline;
    const char* line;
    bool snow;
};

// Paints from back to front, each shape covering what came before, so the order of the calls is
// the depth order.
Bitmap Draw(const Poster& p) {
    Bitmap image(kWidth, kHeight, vec4(0, 0, 0, 1));
    for (int y = 0; y < kHeight; ++y) {
        // The cast avoids integer division, which would give 0 on every row; row 320 is an even
        // mix of the two colours.
        vec4 sky = Mix(p.skyTop, p.skyBottom, static_cast<float>(y) / kHeight);
        for (int x = 0; x < kWidth; ++x) image.Set(x, y, sky);
    }
    Disc(image, 1080, 130, 70, vec4(1, 0.93f, 0.6f, p.snow ? 0.6f : 0.95f));
    for (int x = 0; x < kWidth; ++x) {
        // The two waves add at most 65, so the ridge stays between rows 365 and 495, and even with
        // 14 rows of snow it ends above the road at 540.
        float h = 430 + 40 * std::sin(x * 0.006f) + 25 * std::sin(x * 0.017f + 1.3f);
        for (int y = static_cast<int>(h); y < kHeight; ++y) Blend(image, x, y, p.hills, 1);
        if (p.snow)
            for (int y = static_cast<int>(h); y < h + 14; ++y) Blend(image, x, y, vec4(0.95f, 0.97f, 1, 1), 1);
    }
    Box(image, 0, 540, kWidth, kHeight, vec4(0.25f, 0.25f, 0.28f, 1));  // the road
    // Dashes 70 wide with gaps of 70; the last runs from 1140 to 1210.
    for (int x = 20; x < kWidth; x += 140) Box(image, x, 585, x + 70, 593, vec4(0.95f, 0.85f, 0.3f, 1));
    // A flatbed truck with a dinosaur on the back.
    Box(image, 330, 440, 720, 520, p.truck);
    // Shares the edge x = 720 with the flatbed and rises 40 rows above it.
    Box(image, 720, 400, 850, 520, p.truck);
    Box(image, 745, 415, 830, 465, vec4(0.7f, 0.85f, 0.95f, 1));
    // Wheels span rows 492 to 568, overlapping both the truck's lower edge at 520 and the road, so
    // they are drawn after both.
    for (float wx : {400.0f, 520.0f, 780.0f}) {
        Disc(image, wx, 530, 38, vec4(0.08f, 0.08f, 0.09f, 1));
        Disc(image, wx, 530, 16, vec4(0.7f, 0.7f, 0.72f, 1));
    }
    vec4 dino{0.35f, 0.62f, 0.3f, 1};
    // The body ends at row 440, where the flatbed begins, so it stands on the truck. The parts
    // overlap freely because they share one opaque colour.
    Box(image, 420, 370, 620, 440, dino);
    Box(image, 590, 300, 640, 400, dino);
    Box(image, 600, 280, 690, 320, dino);
    Box(image, 340, 390, 430, 420, dino);
    Disc(image, 672, 292, 5, vec4(0, 0, 0, 1));
    Words(image, p.headline, 78, 40, vec4(1, 1, 1, 1), engine::FontStyle::Bold);
    Words(image, p.line, 36, 150, vec4(1, 0.95f, 0.8f, 1), engine::FontStyle::Regular);
    return image;
}

}  // namespace

// Returns 2 for wrong usage and 1 at the first picture that cannot be written; those written
// before it stay on disk.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_ad_creatives <folder>\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    const Poster posters[] = {
        {"network1/interstitial.png", {0.25f, 0.55f, 0.85f, 1}, {0.7f, 0.85f, 0.95f, 1}, {0.3f, 0.55f, 0.25f, 1},
         {0.85f, 0.3f, 0.2f, 1}, "Dino Haul", "Fifteen roads. One very big dinosaur.", false},
        {"network1/rewarded.png", {0.95f, 0.55f, 0.25f, 1}, {0.98f, 0.85f, 0.55f, 1}, {0.55f, 0.45f, 0.25f, 1},
         {0.2f, 0.35f, 0.75f, 1}, "Watch & Earn", "Stay to the end for your reward", false},
        {"network2/interstitial.jpg", {0.45f, 0.55f, 0.7f, 1}, {0.85f, 0.9f, 0.95f, 1}, {0.6f, 0.65f, 0.7f, 1},
         {0.9f, 0.7f, 0.15f, 1}, "Winter Hauls", "Snow, fog and frozen passes await", true},
        {"network2/rewarded.jpg", {0.15f, 0.2f, 0.45f, 1}, {0.55f, 0.4f, 0.6f, 1}, {0.25f, 0.3f, 0.35f, 1},
         {0.8f, 0.8f, 0.82f, 1}, "Keep Driving", "One video and the road is yours again", false},
        {"network3/interstitial.png", {0.3f, 0.7f, 0.65f, 1}, {0.8f, 0.95f, 0.85f, 1}, {0.2f, 0.5f, 0.35f, 1},
         {0.6f, 0.25f, 0.6f, 1}, "Bigger Trucks", "Ten trucks in the garage. Which is yours?", false},
        {"network3/rewarded.png", {0.55f, 0.2f, 0.25f, 1}, {0.95f, 0.6f, 0.4f, 1}, {0.45f, 0.25f, 0.2f, 1},
         {0.95f, 0.95f, 0.9f, 1}, "Double Up", "Watch to the end, haul home more coins", false},
    };
    for (const Poster& p : posters) {
        std::filesystem::path out = folder / p.file;
        // An output stream does not create missing folders, so the network's folder has to exist
        // first; one that is already there is fine.
        std::filesystem::create_directories(out.parent_path());
        Bitmap image = Draw(p);
        bool ok = false;
        if (out.extension() == ".jpg") {
            auto bytes = engine::ImageCodec::EncodeJpeg(image, 88);
            std::ofstream file(out, std::ios::binary);
            // Writing to a stream that failed to open fails as well, so this one test covers both
            // cases.
            ok = static_cast<bool>(file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size())));
        } else {
            ok = engine::ImageCodec::WritePng(image, out.string());
        }
        if (!ok) {
            std::fprintf(stderr, "make_ad_creatives: cannot write %s\n", out.c_str());
            return 1;
        }
        std::printf("%s\n", out.c_str());
    }
    return 0;
}
