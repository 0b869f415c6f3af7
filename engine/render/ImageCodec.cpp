// The one home of the stb image reader and writer; kept static so other libraries may embed their own copy.
#include "engine/render/ImageCodec.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <fstream>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#include <stb/stb_image.h>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb/stb_image_write.h>

#include "engine/core/Log.h"

namespace engine {

namespace {

constexpr int maxImageSide = 8192;           ///< pixels
constexpr long maxImagePixels = 4096L * 4096;  ///< a bigger picture is refused before it is decoded

// The stb_image that Debian ships trusts a JPEG's Huffman table counts and writes past its tables
// when they add up to more than 256 symbols; such a file is refused before stb sees it. Walks
// the segments as a decoder does (entropy-coded data after each scan header skipped).
bool JpegHuffmanTablesFit(std::span<const std::uint8_t> b) {
    // stb takes any run of 0xFF bytes before the start-of-image marker.
    std::size_t pos = 0;
    while (pos < b.size() && b[pos] == 0xFF) ++pos;
    if (pos == 0 || pos >= b.size() || b[pos] != 0xD8) return true;  // not a JPEG
    ++pos;
    while (pos + 1 < b.size()) {
        if (b[pos] != 0xFF) {
            ++pos;  // stray bytes: a decoder looks for the next marker
            continue;
        }
        std::uint8_t marker = b[pos + 1];
        if (marker == 0xFF) {
            ++pos;  // fill byte
            continue;
        }
        if (marker == 0xD8 || marker == 0x01 || marker == 0x00 || (marker >= 0xD0 && marker <= 0xD7)) {
            pos += 2;
            continue;
        }
        if (marker == 0xD9) return true;
        if (pos + 4 > b.size()) return true;
        std::size_t length = (std::size_t(b[pos + 2]) << 8) | b[pos + 3];
        std::size_t end = std::min(b.size(), pos + 2 + length);
        if (marker == 0xC4) {
            // As stb reads it: tables until the segment's stated length is used up, and every
            // byte past the end of the data read as 0.
            auto at = [&b](std::size_t i) -> std::size_t { return i < b.size() ? b[i] : 0; };
            long left = static_cast<long>(length) - 2;
            for (std::size_t t = pos + 4; left > 0;) {
                std::size_t symbols = 0;
                for (std::size_t i = 1; i <= 16; ++i) symbols += at(t + i);
                if (symbols > 256) return false;
                t += 17 + symbols;
                left -= static_cast<long>(17 + symbols);
            }
        }
        pos = std::max(end, pos + 2);
        if (marker == 0xDA)
            while (pos + 1 < b.size() && !(b[pos] == 0xFF && b[pos + 1] != 0 && !(b[pos + 1] >= 0xD0 && b[pos + 1] <= 0xD7)))
                ++pos;
    }
    return true;
}

// The same stb copies a PNG's image data chunk by chunk into a buffer it grows on demand; an empty
// chunk before any data hands memcpy a null buffer. Such a file (legal, never written by a real
// encoder) is refused instead.
bool PngStartsWithData(std::span<const std::uint8_t> b) {
    static const std::uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (b.size() < 8 || !std::equal(signature, signature + 8, b.begin())) return true;  // not a PNG
    for (std::size_t pos = 8; pos + 8 <= b.size();) {
        std::uint32_t length = (std::uint32_t(b[pos]) << 24) | (std::uint32_t(b[pos + 1]) << 16) |
                               (std::uint32_t(b[pos + 2]) << 8) | b[pos + 3];
        if (std::equal(b.begin() + pos + 4, b.begin() + pos + 8, "IDAT")) return length != 0;
        if (length > b.size()) return true;  // cut short: stb stops here
        pos += 12 + length;
    }
    return true;
}

}  // namespace

std::optional<Bitmap> ImageCodec::Decode(std::span<const std::uint8_t> bytes, std::string& error) {
    if (bytes.empty()) {
        error = "no image data";
        return std::nullopt;
    }
    if (bytes.size() > static_cast<std::size_t>(INT_MAX)) {
        error = "image data too large";
        return std::nullopt;
    }
    int width = 0;
    int height = 0;
    int channels = 0;
    if (!PngStartsWithData(bytes)) {
        error = "cannot decode image: the PNG's image data starts with an empty chunk";
        return std::nullopt;
    }
    if (!JpegHuffmanTablesFit(bytes)) {
        error = "cannot decode image: a Huffman table of the JPEG holds more than 256 codes";
        return std::nullopt;
    }
    // The size a picture claims is checked before decoding allocates for it.
    if (stbi_info_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width, &height, &channels) &&
        (width > maxImageSide || height > maxImageSide || long(width) * height > maxImagePixels)) {
        error = Str("cannot decode image: ", width, " x ", height, " pixels is more than this game shows");
        return std::nullopt;
    }
    stbi_uc* decoded = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width, &height, &channels, 4);
    if (decoded == nullptr) {
        const char* reason = stbi_failure_reason();
        error = Str("cannot decode image: ", reason != nullptr ? reason : "unknown format");
        return std::nullopt;
    }
    Bitmap image(width, height);
    std::memcpy(image.Pixels().data(), decoded, image.Pixels().size());
    stbi_image_free(decoded);
    return image;
}

namespace {

void AppendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(context);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

}  // namespace

std::vector<std::uint8_t> ImageCodec::EncodePng(const Bitmap& image) {
    std::vector<std::uint8_t> out;
    if (image.Empty()) {
        return out;
    }
    stbi_write_png_to_func(AppendBytes, &out, image.Width(), image.Height(), 4, image.Pixels().data(), image.Width() * 4);
    return out;
}

std::vector<std::uint8_t> ImageCodec::EncodeJpeg(const Bitmap& image, int quality) {
    std::vector<std::uint8_t> out;
    if (image.Empty()) {
        return out;
    }
    stbi_write_jpg_to_func(AppendBytes, &out, image.Width(), image.Height(), 4, image.Pixels().data(), std::clamp(quality, 1, 100));
    return out;
}

bool ImageCodec::WritePng(const Bitmap& image, const std::string& path) {
    const std::vector<std::uint8_t> bytes = EncodePng(image);
    if (bytes.empty()) {
        Log::Error(Str("PNG not written (empty image): ", path));
        return false;
    }
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!file) {
        Log::Error(Str("PNG not written: ", path));
        return false;
    }
    return true;
}

}  // namespace engine
