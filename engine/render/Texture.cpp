// Texture loading, procedural textures and change tracking.
#include "engine/render/Texture.h"

#include <algorithm>
#include <utility>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include <glm/common.hpp>

#include "engine/core/Log.h"
#include "engine/core/RegularFile.h"
#include "engine/render/ImageCodec.h"
#include "engine/render/PictureCache.h"

namespace engine {

namespace {

// Holds a picture either as finished pixels or as a paint function that GetImage() runs on first
// need. Loaders and most generators build the pixels at once, while Noise() goes through Painted()
// and may get its pixels from the picture cache. Each constructed texture takes a fresh id from an
// atomic counter starting at 1. Changes to pixels or sampling settings raise the version, but
// painting a pending picture does not.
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

// C++'s % keeps the sign of v, so the period is added before the second %: -1 with period 8 gives
// 7. The period must be positive.
std::uint32_t Wrap(int v, int period) {
    return static_cast<std::uint32_t>(((v % period) + period) % period);
}

/// One octave of smooth value noise along one axis of the picture: for each pixel column (or row), the lattice
/// cells either side of it, already wrapped and multiplied into the lattice hash, and the smoothed weight between
/// them. The same for every row, so the divisions and floors are done once per column instead of per pixel.
struct NoiseAxis {
    std::vector<std::uint32_t> lo, hi;
    std::vector<float> weight;

    // The factor differs per axis, so that swapping column and row gives a different lattice hash.
    NoiseAxis(int size, int period, std::uint32_t factor) {
        const float scale = static_cast<float>(period) / static_cast<float>(size);
        for (int i = 0; i < size; ++i) {
            const float at = static_cast<float>(i) * scale;
            const int cell = static_cast<int>(std::floor(at));
            const float f = at - static_cast<float>(cell);
            lo.push_back(Wrap(cell, period) * factor);
            // Wrapping the far cell makes the picture tile: with size 16 and period 8, pixel 15
            // sits at 7.5, between cells 7 and 0.
            hi.push_back(Wrap(cell + 1, period) * factor);
            // Smoothstep: flat at both ends, so no creases show at the lattice lines. A fraction
            // of 0.25 becomes 0.15625, and 0.5 stays 0.5.
            weight.push_back(f * f * (3.0f - 2.0f * f));
        }
    }
};

/// The float's exact value as text (hexadecimal), for keys that must tell every value apart.
std::string ExactText(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%a", static_cast<double>(value));
    return text;
}

// Takes the low 16 bits of the hash as a value from 0 to 1, both included. wx and wy are already
// multiplied by their axis factors.
float LatticeValue(std::uint32_t wx, std::uint32_t wy, std::uint32_t seedHash) {
    return static_cast<float>(Hash(wx ^ wy ^ seedHash) & 0xffffU) / 65535.0f;
}

}  // namespace

Texture::Texture(Bitmap image) : image(std::move(image)), id(NextTextureId()) {}

// Reading through GetImage() paints a pending source first, so the copy gets real pixels and needs
// neither the paint function nor the cache key. It has its own id and starts at version 1.
Texture::Texture(const Texture& other)
    : image(other.GetImage()), wrap(other.wrap), filter(other.filter), id(NextTextureId()) {}

// Keeps this texture's id and raises the version instead, since it is still the same texture with
// new content. Dropping the paint function stops a pending picture from replacing the copied one
// later.
Texture& Texture::operator=(const Texture& other) {
    if (this != &other) {
        image = other.GetImage();
        paint = nullptr;
        wrap = other.wrap;
        filter = other.filter;
        ++version;
    }
    return *this;
}

namespace {
constexpr std::size_t maxFileBytes = 64 * 1024 * 1024;  ///< a picture file bigger than this is refused
}  // namespace

TextureLoadResult Texture::FromFile(const std::string& path) {
    std::string problem;
    std::optional<std::string> bytes = ReadRegularFile(path, maxFileBytes, problem);
    if (!bytes) return {nullptr, Str("cannot open texture file: ", path, " (", problem, ")")};
    // The span only views the bytes, which stay alive in this function until decoding is done.
    TextureLoadResult result = FromMemory(std::span(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()));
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
    // No more cells than pixels, so every cell is at least one pixel wide.
    cells = std::clamp(cells, 1, size);
    Bitmap image(size, size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Integer division spreads uneven sizes: 10 pixels in 3 cells give widths of 4, 3 and
            // 3.
            const int cx = x * cells / size;
            const int cy = y * cells / size;
            image.Set(x, y, ((cx + cy) % 2 == 0) ? a : b);
        }
    }
    auto texture = std::make_shared<Texture>(std::move(image));
    // Keeps the edges between squares sharp instead of blending them.
    texture->SetFilter(TextureFilter::Nearest);
    return texture;
}

std::shared_ptr<Texture> Texture::Noise(int size, std::uint32_t seed, glm::vec4 dark, glm::vec4 light, int cells) {
    size = std::max(size, 1);
    cells = std::clamp(cells, 1, size);
    // Painted when first drawn: a level's ground costs nothing in a run nobody sees.
    std::string key = "noise:" + std::to_string(size) + ":" + std::to_string(seed) + ":" + std::to_string(cells);
    // The key is built from the clamped size and cells and the exact colours. Any new input that
    // alters the picture must join it, or a kept picture made with other values could be returned.
    for (float channel : {dark.r, dark.g, dark.b, dark.a, light.r, light.g, light.b, light.a}) key += ":" + ExactText(channel);
    // Captures by value, because the painter runs after this call has returned.
    return Painted(size, size, [=] { return NoiseImage(size, seed, dark, light, cells); }, std::move(key));
}

// Sums four octaves of value noise, each with twice the lattice cells and half the strength of the
// one before: 8 cells lead to 16, 32 and 64. Whole-number periods make each octave tile, and
// therefore the sum.
Bitmap Texture::NoiseImage(int size, std::uint32_t seed, glm::vec4 dark, glm::vec4 light, int cells) {
    Bitmap image(size, size);
    constexpr int octaves = 4;
    std::vector<NoiseAxis> across, down;
    std::vector<std::uint32_t> seedHashes;
    for (int octave = 0, period = cells; octave < octaves; ++octave, period *= 2) {
        across.emplace_back(size, period, 73856093U);
        down.emplace_back(size, period, 19349663U);
        // A separate seed hash per octave keeps the finer layers from reusing the coarse layer's
        // lattice values.
        seedHashes.push_back(Hash(seed + static_cast<std::uint32_t>(octave) * 101U));
    }
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            float value = 0.0f;
            float amplitude = 0.5f;
            float total = 0.0f;
            for (int octave = 0; octave < octaves; ++octave) {
                const NoiseAxis& u = across[static_cast<std::size_t>(octave)];
                const NoiseAxis& v = down[static_cast<std::size_t>(octave)];
                const auto i = static_cast<std::size_t>(x), j = static_cast<std::size_t>(y);
                const std::uint32_t h = seedHashes[static_cast<std::size_t>(octave)];
                const float a = LatticeValue(u.lo[i], v.lo[j], h);
                const float b = LatticeValue(u.hi[i], v.lo[j], h);
                const float c = LatticeValue(u.lo[i], v.hi[j], h);
                const float d = LatticeValue(u.hi[i], v.hi[j], h);
                // Blends the four surrounding lattice values, first across and then down.
                value += amplitude * glm::mix(glm::mix(a, b, u.weight[i]), glm::mix(c, d, u.weight[i]), v.weight[j]);
                total += amplitude;
                amplitude *= 0.5f;
            }
            // The strengths 0.5, 0.25, 0.125 and 0.0625 add up to 0.9375; dividing by that sum
            // lets the blend reach the full range from dark to light.
            image.Set(x, y, glm::mix(dark, light, value / total));
        }
    }
    return image;
}

std::shared_ptr<Texture> Texture::VerticalGradient(int width, int height, glm::vec4 top, glm::vec4 bottom) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    Bitmap image(width, height);
    for (int y = 0; y < height; ++y) {
        // Row 0 is exactly the top colour and the last row the bottom one; a single row takes the
        // top colour and avoids dividing by zero.
        const float t = height > 1 ? static_cast<float>(y) / static_cast<float>(height - 1) : 0.0f;
        const glm::vec4 colour = glm::mix(top, bottom, t);
        for (int x = 0; x < width; ++x) {
            image.Set(x, y, colour);
        }
    }
    auto texture = std::make_shared<Texture>(std::move(image));
    // With Repeat, filtering at the edge would mix the bottom colour into the top row.
    texture->SetWrap(TextureWrap::Clamp);
    texture->SetFilter(TextureFilter::Linear);
    return texture;
}

std::shared_ptr<Texture> Texture::Painted(int width, int height, std::function<Bitmap()> paint, std::string cacheKey) {
    auto texture = std::make_shared<Texture>(Bitmap());
    texture->paint = std::move(paint);
    // Width() and Height() report these until the picture is painted, and follow the real image
    // after that.
    texture->paintWidth = std::max(width, 0);
    texture->paintHeight = std::max(height, 0);
    texture->cacheKey = std::move(cacheKey);
    return texture;
}

const Bitmap& Texture::GetImage() const {
    if (!paint) return image;
    // Clears the member before running the painter, so it runs at most once and whatever it
    // captured is released when this call ends.
    auto painter = std::exchange(paint, nullptr);
    // Without a key there is nothing to look the picture up by, so the cache is left out entirely.
    if (cacheKey.empty()) {
        image = painter();
    } else if (auto kept = PictureCache::Find(cacheKey, paintWidth, paintHeight)) {
        image = std::move(*kept);
    } else {
        image = painter();
        // Only a picture of the promised size is kept: one of another size would never be found.
        if (image.Width() == paintWidth && image.Height() == paintHeight) PictureCache::Keep(cacheKey, image);
    }
    return image;
}

void Texture::SetImage(Bitmap newImage) {
    // A painter still waiting would otherwise overwrite the new image on the next GetImage().
    paint = nullptr;
    image = std::move(newImage);
    ++version;
}

void Texture::Modify(const std::function<void(Bitmap&)>& edit) {
    // Called for its effect: a pending picture must be painted before the edit, or the edit would
    // work on an empty bitmap and be painted over later.
    GetImage();
    edit(image);
    ++version;
}

void Texture::SetWrap(TextureWrap value) {
    // Setting the same value again leaves the version alone, so it doesn't cause another upload.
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
