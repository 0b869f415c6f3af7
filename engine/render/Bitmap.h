// An RGBA8 picture in memory, top row first: what textures hold and what screenshots return.
#pragma once
#include <cstdint>
#include <vector>

#include <glm/vec4.hpp>

namespace engine {

class Bitmap {
public:
    Bitmap() = default;
    Bitmap(int width, int height, glm::vec4 fill = glm::vec4(0.0f));

    int Width() const { return width; }
    int Height() const { return height; }
    bool Empty() const { return width <= 0 || height <= 0; }

    /// Four bytes per pixel (r, g, b, a), rows from the top.
    const std::vector<std::uint8_t>& Pixels() const { return pixels; }
    std::vector<std::uint8_t>& Pixels() { return pixels; }

    /// Colour at (x, y) in 0..1; x and y are clamped to the picture.
    glm::vec4 At(int x, int y) const;
    void Set(int x, int y, glm::vec4 colour);

    /// Colour as bytes, for exact comparisons.
    glm::u8vec4 BytesAt(int x, int y) const;

    /// 0..1 to the nearest byte, halves rounding up; below 0 (and NaN) gives 0, above 1 gives 255.
    static std::uint8_t ToByte(float value) {
        // As lround would, without the library call: adding a half in double is exact for the
        // product (0 to 255), so truncating it rounds halves away from zero.
        if (!(value > 0.0f)) {
            return 0;
        }
        const float scaled = (value < 1.0f ? value : 1.0f) * 255.0f;
        return static_cast<std::uint8_t>(static_cast<int>(static_cast<double>(scaled) + 0.5));
    }

    /// The next mipmap level: half the size in each direction (at least 1), each pixel the bilinear
    /// sample at its centre, as GL's own mipmap generation takes it (an exact 2 x 2 average for even sizes).
    Bitmap HalfSize() const;

private:
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
};

}  // namespace engine
