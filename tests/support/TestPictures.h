// Picture files for download tests, among them PNGs whose header lies about their size.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/render/Bitmap.h"
#include "engine/render/ImageCodec.h"

namespace testsupport {

inline std::uint32_t PngCrc(const std::uint8_t* p, size_t n) {
    std::uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; ++i) {
        c ^= p[i];
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return c ^ 0xFFFFFFFFu;
}

/// A real small PNG whose header is rewritten, with a correct checksum, to claim w x h pixels.
inline std::vector<std::uint8_t> PngClaiming(std::uint32_t w, std::uint32_t h, const engine::Bitmap& picture = engine::Bitmap(8, 4)) {
    std::vector<std::uint8_t> png = engine::ImageCodec::EncodePng(picture);
    auto put = [&](size_t at, std::uint32_t x) {
        for (int i = 0; i < 4; ++i) png[at + i] = static_cast<std::uint8_t>(x >> (24 - 8 * i));
    };
    // Signature (8), IHDR length (4), "IHDR" (4), width, height; the checksum follows 13 data bytes.
    put(16, w);
    put(20, h);
    put(29, PngCrc(png.data() + 12, 17));
    return png;
}

}  // namespace testsupport
