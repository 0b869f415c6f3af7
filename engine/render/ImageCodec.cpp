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
