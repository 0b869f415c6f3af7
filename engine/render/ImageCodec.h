// Decoding PNG/JPEG bytes into images and writing images out as PNG files (stb_image, stb_image_write).
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/render/Bitmap.h"

namespace engine {

class ImageCodec {
public:
    /// Decodes PNG or JPEG bytes; on failure returns nothing and says why in `error`.
    static std::optional<Bitmap> Decode(std::span<const std::uint8_t> bytes, std::string& error);
    static std::vector<std::uint8_t> EncodePng(const Bitmap& image);
    /// Lossy and without alpha; quality 1 to 100.
    static std::vector<std::uint8_t> EncodeJpeg(const Bitmap& image, int quality = 90);
    static bool WritePng(const Bitmap& image, const std::string& path);
};

}  // namespace engine
