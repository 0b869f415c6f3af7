// Texture loading, procedural textures and change tracking.
#include "engine/render/Texture.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <fstream>
#include <iterator>
#include <vector>

#include <glm/common.hpp>

#include "engine/core/Log.h"
#include "engine/render/ImageCodec.h"

namespace engine {

namespace {

std::uint64_t NextTextureId() {
    static std::atomic<std::uint64_t> next{1};
    return next.fetch_add(1);
}

/// A small integer hash: cheap, well mixed and the same on every machine.
std::uint32_t Hash(std::uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

float LatticeValue(int x, int y, int period, std::uint32_t seed) {
    const auto wx = static_cast<std::uint32_t>(((x % period) + period) % period);
    const auto wy = static_cast<std::uint32_t>(((y % period) + period) % period);
    return static_cast<float>(Hash(wx * 73856093U ^ wy * 19349663U ^ Hash(seed)) & 0xffffU) / 65535.0f;
}

float SmoothValueNoise(float x, float y, int period, std::uint32_t seed) {
    const int x0 = static_cast<int>(std::floor(x));
    const int y0 = static_cast<int>(std::floor(y));
    const float fx = x - static_cast<float>(x0);
    const float fy = y - static_cast<float>(y0);
    const float sx = fx * fx * (3.0f - 2.0f * fx);
    const float sy = fy * fy * (3.0f - 2.0f * fy);
    const float a = LatticeValue(x0, y0, period, seed);
    const float b = LatticeValue(x0 + 1, y0, period, seed);
    const float c = LatticeValue(x0, y0 + 1, period, seed);
    const float d = LatticeValue(x0 + 1, y0 + 1, period, seed);
    return glm::mix(glm::mix(a, b, sx), glm::mix(c, d, sx), sy);
}

}  // namespace

Texture::Texture(Bitmap image) : image(std::move(image)), id(NextTextureId()) {}

Texture::Texture(const Texture& other)
    : image(other.image), wrap(other.wrap), filter(other.filter), id(NextTextureId()) {}

Texture& Texture::operator=(const Texture& other) {
    if (this != &other) {
        image = other.image;
        wrap = other.wrap;
        filter = other.filter;
        ++version;
    }
    return *this;
}

TextureLoadResult Texture::FromFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return {nullptr, Str("cannot open texture file: ", path)};
    }
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    TextureLoadResult result = FromMemory(bytes);
    if (!result) {
        result.error = Str(path, ": ", result.error);
    }
    return result;
}

TextureLoadResult Texture::FromMemory(std::span<const std::uint8_t> bytes) {
    std::string error;
    std::optional<Bitmap> image = ImageCodec::Decode(bytes, error);
    if (!image) {
        return {nullptr, error};
    }
    return {std::make_shared<Texture>(std::move(*image)), {}};
}

std::shared_ptr<Texture> Texture::Solid(glm::vec4 colour, int size) {
    return std::make_shared<Texture>(Bitmap(std::max(size, 1), std::max(size, 1), colour));
}

std::shared_ptr<Texture> Texture::Checker(int size, int cells, glm::vec4 a, glm::vec4 b) {
    size = std::max(size, 1);
    cells = std::clamp(cells, 1, size);
    Bitmap image(size, size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const int cx = x * cells / size;
            const int cy = y * cells / size;
            image.Set(x, y, ((cx + cy) % 2 == 0) ? a : b);
        }
    }
    auto texture = std::make_shared<Texture>(std::move(image));
    texture->SetFilter(TextureFilter::Nearest);
    return texture;
}

std::shared_ptr<Texture> Texture::Noise(int size, std::uint32_t seed, glm::vec4 dark, glm::vec4 light, int cells) {
    size = std::max(size, 1);
    cells = std::clamp(cells, 1, size);
    Bitmap image(size, size);
    constexpr int octaves = 4;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            float value = 0.0f;
            float amplitude = 0.5f;
            float total = 0.0f;
            int period = cells;
            for (int octave = 0; octave < octaves; ++octave) {
                const float scale = static_cast<float>(period) / static_cast<float>(size);
                value += amplitude * SmoothValueNoise(static_cast<float>(x) * scale, static_cast<float>(y) * scale, period,
                                                      seed + static_cast<std::uint32_t>(octave) * 101U);
                total += amplitude;
                amplitude *= 0.5f;
                period *= 2;
            }
            image.Set(x, y, glm::mix(dark, light, value / total));
        }
    }
    return std::make_shared<Texture>(std::move(image));
}

std::shared_ptr<Texture> Texture::VerticalGradient(int width, int height, glm::vec4 top, glm::vec4 bottom) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    Bitmap image(width, height);
    for (int y = 0; y < height; ++y) {
        const float t = height > 1 ? static_cast<float>(y) / static_cast<float>(height - 1) : 0.0f;
        const glm::vec4 colour = glm::mix(top, bottom, t);
        for (int x = 0; x < width; ++x) {
            image.Set(x, y, colour);
        }
    }
    auto texture = std::make_shared<Texture>(std::move(image));
    texture->SetWrap(TextureWrap::Clamp);
    texture->SetFilter(TextureFilter::Linear);
    return texture;
}

void Texture::SetImage(Bitmap newImage) {
    image = std::move(newImage);
    ++version;
}

void Texture::Modify(const std::function<void(Bitmap&)>& edit) {
    edit(image);
    ++version;
}

void Texture::SetWrap(TextureWrap value) {
    if (wrap != value) {
        wrap = value;
        ++version;
    }
}

void Texture::SetFilter(TextureFilter value) {
    if (filter != value) {
        filter = value;
        ++version;
    }
}

}  // namespace engine
