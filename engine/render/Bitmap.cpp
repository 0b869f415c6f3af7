// RGBA8 picture storage and pixel access.
#include "engine/render/Bitmap.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace engine {

// The parameters hide the members, hence this-> in the body: a raw negative size cast to size_t
// would ask for a huge buffer, while the clamped member gives an empty picture.
Bitmap::Bitmap(int width, int height, glm::vec4 fill)
    : width(std::max(width, 0)), height(std::max(height, 0)) {
    pixels.resize(static_cast<std::size_t>(this->width) * static_cast<std::size_t>(this->height) * 4);
    const std::uint8_t bytes[4] = {ToByte(fill.r), ToByte(fill.g), ToByte(fill.b), ToByte(fill.a)};
    if ((bytes[0] | bytes[1] | bytes[2] | bytes[3]) == 0) return;  // resize has zeroed them
    for (std::size_t i = 0; i < pixels.size(); i += 4) std::memcpy(&pixels[i], bytes, 4);
}

// Pixels lie row by row, four bytes each: in a picture 4 wide, (1, 2) starts at byte (2 * 4 + 1) *
// 4 = 36. The index is worked out in size_t so that large pictures do not overflow int.
glm::u8vec4 Bitmap::BytesAt(int x, int y) const {
    if (Empty()) {
        return glm::u8vec4(0);
    }
    x = std::clamp(x, 0, width - 1);
    y = std::clamp(y, 0, height - 1);
    const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
    return glm::u8vec4(pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]);
}

glm::vec4 Bitmap::At(int x, int y) const {
    return glm::vec4(BytesAt(x, y)) / 255.0f;
}

// Unlike reading, writing outside the picture is ignored; clamping here would paint over the edge
// pixels.
void Bitmap::Set(int x, int y, glm::vec4 colour) {
    if (x < 0 || y < 0 || x >= width || y >= height) {
        return;
    }
    const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
    pixels[i] = ToByte(colour.r);
    pixels[i + 1] = ToByte(colour.g);
    pixels[i + 2] = ToByte(colour.b);
    pixels[i + 3] = ToByte(colour.a);
}

namespace {

/// For one axis of a halving: the two source pixels each destination pixel blends and the far one's weight.
struct HalfTaps {
    std::vector<int> near, far;
    std::vector<float> weight;

    HalfTaps(int from, int to) {
        const float scale = static_cast<float>(from) / static_cast<float>(to);
        for (int i = 0; i < to; ++i) {
            // The destination pixel's centre in source coordinates. Halving 4 to 2 gives 0.5 and
            // 2.5, so pixels 0 and 1, then 2 and 3, blend equally. Halving 5 to 2 gives 0.75 and
            // 3.25, so the weights are uneven.
            const float at = std::max((static_cast<float>(i) + 0.5f) * scale - 0.5f, 0.0f);
            const int first = std::min(static_cast<int>(at), from - 1);
            near.push_back(first);
            // On an axis one pixel long both taps fall on pixel 0 with weight 0, which copies it
            // unchanged.
            far.push_back(std::min(first + 1, from - 1));
            weight.push_back(at - static_cast<float>(first));
        }
    }
};

}  // namespace

// The empty case has to leave first: the minimum size of 1 would otherwise produce a pixel whose
// taps point at index -1.
Bitmap Bitmap::HalfSize() const {
    if (Empty()) {
        return Bitmap();
    }
    Bitmap half(std::max(width / 2, 1), std::max(height / 2, 1));
    const HalfTaps columns(width, half.width), rows(height, half.height);
    const auto texel = [this](int x, int y) { return &pixels[(static_cast<std::size_t>(y) * width + x) * 4]; };
    // Moves on one byte per channel, so the loops must run in storage order: rows, then columns,
    // then r, g, b, a.
    std::uint8_t* out = half.pixels.data();
    for (int y = 0; y < half.height; ++y) {
        const float wy = rows.weight[y];
        for (int x = 0; x < half.width; ++x) {
            const float wx = columns.weight[x];
            const std::uint8_t* a = texel(columns.near[x], rows.near[y]);
            const std::uint8_t* b = texel(columns.far[x], rows.near[y]);
            const std::uint8_t* c = texel(columns.near[x], rows.far[y]);
            const std::uint8_t* d = texel(columns.far[x], rows.far[y]);
            for (int k = 0; k < 4; ++k) {
                // Blends along x in both rows, then along y between them. With all weights 0.5, a
                // row of 0 and 100 above one of 50 and 150 gives 50 and 100, then 75.
                const float top = static_cast<float>(a[k]) + (static_cast<float>(b[k]) - static_cast<float>(a[k])) * wx;
                const float bottom = static_cast<float>(c[k]) + (static_cast<float>(d[k]) - static_cast<float>(c[k])) * wx;
                *out++ = static_cast<std::uint8_t>(std::lround(top + (bottom - top) * wy));
            }
        }
    }
    return half;
}

}  // namespace engine
