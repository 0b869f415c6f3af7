// RGBA8 picture storage and pixel access.
#include "engine/render/Bitmap.h"

#include <algorithm>
#include <cmath>

namespace engine {

Bitmap::Bitmap(int width, int height, glm::vec4 fill)
    : width(std::max(width, 0)), height(std::max(height, 0)) {
    pixels.resize(static_cast<std::size_t>(this->width) * static_cast<std::size_t>(this->height) * 4);
    const std::uint8_t bytes[4] = {ToByte(fill.r), ToByte(fill.g), ToByte(fill.b), ToByte(fill.a)};
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        pixels[i] = bytes[i % 4];
    }
}

std::uint8_t Bitmap::ToByte(float value) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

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

}  // namespace engine
