// An RGBA8 texture on the CPU side with its sampling settings; the render device uploads it when its version changes.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

#include <glm/vec4.hpp>

#include "engine/render/Bitmap.h"

namespace engine {

/// Trilinear builds mipmaps; it suits ground and road textures seen at a grazing angle.
enum class TextureFilter { Nearest, Linear, Trilinear };

/// How texture coordinates outside 0..1 are treated.
enum class TextureWrap { Repeat, Clamp, Mirror };

class Texture;

/// What loading a texture gives: the texture, or why there is none.
struct TextureLoadResult {
    std::shared_ptr<Texture> texture;
    std::string error;

    explicit operator bool() const { return texture != nullptr; }
};

class Texture {
public:
    explicit Texture(Bitmap image);
    Texture(const Texture& other);
    Texture& operator=(const Texture& other);

    static TextureLoadResult FromFile(const std::string& path);
    /// PNG or JPEG bytes. Bad data gives an error result, never a crash.
    static TextureLoadResult FromMemory(std::span<const std::uint8_t> bytes);

    static std::shared_ptr<Texture> Solid(glm::vec4 colour, int size = 1);
    /// A square of `cells` x `cells` alternating squares, `a` in the top-left one.
    static std::shared_ptr<Texture> Checker(int size, int cells, glm::vec4 a, glm::vec4 b);
    /// Tileable value noise (it repeats seamlessly), blended between `dark` and `light`; the same seed gives the same picture.
    static std::shared_ptr<Texture> Noise(int size, std::uint32_t seed, glm::vec4 dark, glm::vec4 light, int cells = 8);
    static std::shared_ptr<Texture> VerticalGradient(int width, int height, glm::vec4 top, glm::vec4 bottom);
    /// A picture of width x height painted only when it is first needed (drawn or read): frames
    /// nobody sees, and pages never opened, never paint it. With a `cacheKey` that names everything
    /// the picture is painted from, it is looked up in the picture cache first and kept there after.
    static std::shared_ptr<Texture> Painted(int width, int height, std::function<Bitmap()> paint,
                                            std::string cacheKey = {});

    const Bitmap& GetImage() const;
    int Width() const { return paint ? paintWidth : image.Width(); }
    int Height() const { return paint ? paintHeight : image.Height(); }

    void SetImage(Bitmap newImage);
    /// Edits the picture in place; the GPU copy follows on the next draw.
    void Modify(const std::function<void(Bitmap&)>& edit);

    TextureWrap Wrap() const { return wrap; }
    void SetWrap(TextureWrap value);
    TextureFilter Filter() const { return filter; }
    void SetFilter(TextureFilter value);

    /// Unique for the life of the program, so GPU caches never confuse two textures.
    std::uint64_t Id() const { return id; }
    /// Changes whenever the picture or the settings change.
    std::uint32_t Version() const { return version; }

private:
    static Bitmap NoiseImage(int size, std::uint32_t seed, glm::vec4 dark, glm::vec4 light, int cells);

    mutable Bitmap image;
    mutable std::function<Bitmap()> paint;  ///< until the picture is first needed
    std::string cacheKey;                   ///< its name in the picture cache; empty when not kept there
    int paintWidth = 0, paintHeight = 0;
    TextureWrap wrap = TextureWrap::Repeat;
    TextureFilter filter = TextureFilter::Trilinear;
    std::uint64_t id;
    std::uint32_t version = 1;
};

}  // namespace engine
