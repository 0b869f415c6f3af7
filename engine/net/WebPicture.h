// Pictures from downloads: PNG and JPEG only, decoded by libpng and libjpeg-turbo. The size in the
// header is checked before anything is decoded, so a small file that claims a huge picture costs
// nothing; a broken or truncated file is an error, never a crash.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "engine/render/Bitmap.h"

namespace engine {

struct PictureLimits {
    int maxWidth = 2048;    ///< px
    int maxHeight = 2048;   ///< px
    std::size_t maxBytes = std::size_t{8} << 20;  ///< of the file
};

class WebPicture {
public:
    /// The picture, or nothing with the reason in `error`.
    static std::optional<Bitmap> Decode(std::span<const std::uint8_t> bytes, std::string& error,
                                        const PictureLimits& limits = {});
    static std::optional<Bitmap> Decode(const std::string& bytes, std::string& error,
                                        const PictureLimits& limits = {});
};

}  // namespace engine
