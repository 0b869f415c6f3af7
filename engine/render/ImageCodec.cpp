// The one home of the stb image reader and writer; kept static so other libraries may embed their own copy.
#include "engine/render/ImageCodec.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <fstream>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#include <stb/stb_image.h>
#include <turbojpeg.h>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb/stb_image_write.h>

#include "engine/core/Log.h"

namespace engine {

namespace {

constexpr int maxImageSide = 8192;           ///< pixels
constexpr long maxImagePixels = 4096L * 4096;  ///< a bigger picture is refused before it is decoded

// JPEG goes to libjpeg-turbo: the stb_image that Debian ships mishandles damaged JPEG files
// (tables written past their end, oversized shifts), as the picture fuzz target found.
std::optional<Bitmap> DecodeJpeg(std::span<const std::uint8_t> bytes, std::string& error) {
    tjhandle decoder = tjInitDecompress();
    if (!decoder) {
        error = "cannot decode image: no JPEG decoder";
        return std::nullopt;
    }
    auto* data = const_cast<unsigned char*>(bytes.data());
    const unsigned long size = static_cast<unsigned long>(bytes.size());
    int width = 0, height = 0, subsampling = 0, colours = 0;
    std::optional<Bitmap> image;
    if (tjDecompressHeader3(decoder, data, size, &width, &height, &subsampling, &colours) != 0) {
        error = Str("cannot decode image: ", tjGetErrorStr2(decoder));
    } else if (width <= 0 || height <= 0 || width > maxImageSide || height > maxImageSide ||
               long(width) * height > maxImagePixels) {
        error = Str("cannot decode image: ", width, " x ", height, " pixels is more than this game shows");
    } else {
        image.emplace(width, height);
        if (tjDecompress2(decoder, data, size, image->Pixels().data(), width, 0, height, TJPF_RGBA, 0) != 0 &&
            tjGetErrorCode(decoder) == TJERR_FATAL) {
            error = Str("cannot decode image: ", tjGetErrorStr2(decoder));
            image.reset();
        }
    }
    tjDestroy(decoder);
    return image;
}

// The same stb copies a PNG's image data chunk by chunk into a buffer it grows to the size a
// chunk claims before looking whether that much data is there (up to 2 GB for a few bytes), and
// an empty chunk before any data hands memcpy a null buffer. A PNG with a chunk that runs past the
// end of the file, or whose image data starts with an empty chunk, is refused instead.
std::string PngProblem(std::span<const std::uint8_t> b) {
    static const std::uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (b.size() < 8 || !std::equal(signature, signature + 8, b.begin())) return {};  // not a PNG
    bool data = false;
    for (std::size_t pos = 8; pos + 8 <= b.size();) {
        std::uint64_t length = (std::uint64_t(b[pos]) << 24) | (std::uint64_t(b[pos + 1]) << 16) |
                               (std::uint64_t(b[pos + 2]) << 8) | b[pos + 3];
        auto type = b.begin() + static_cast<std::ptrdiff_t>(pos + 4);
        if (std::equal(type, type + 4, "IEND")) return {};
        if (pos + 12 + length > b.size()) return "a chunk of the PNG runs past the end of the file";
        if (std::equal(type, type + 4, "IDAT")) {
            if (!data && length == 0) return "the PNG's image data starts with an empty chunk";
            data = true;
        }
        pos += 12 + static_cast<std::size_t>(length);
    }
    return {};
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
    if (std::string problem = PngProblem(bytes); !problem.empty()) {
        error = "cannot decode image: " + problem;
        return std::nullopt;
    }
    if (bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xD8) return DecodeJpeg(bytes, error);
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
