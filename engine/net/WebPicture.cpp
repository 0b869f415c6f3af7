/*
 * Turns downloaded bytes into an RGBA Bitmap, choosing the decoder by the data's leading bytes.
 * Decode clears the error and applies the byte cap, then hands over to the PNG or JPEG path. Both
 * paths read the header and check the size before they allocate the Bitmap. Wherever nothing is
 * returned, the reason has been written to error first.
 */
#include "engine/net/WebPicture.h"

#include <png.h>
#include <turbojpeg.h>

#include <cstring>
#include <memory>

namespace engine {

namespace {

bool IsPng(std::span<const std::uint8_t> b) {
    static const std::uint8_t sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // The length test comes first, so memcmp cannot read past the end of a short download.
    return b.size() >= 8 && std::memcmp(b.data(), sig, 8) == 0;
}

bool IsJpeg(std::span<const std::uint8_t> b) { return b.size() >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF; }

std::string SizeError(long w, long h, const PictureLimits& limits) {
    return "the picture is " + std::to_string(w) + " x " + std::to_string(h) + ", larger than " +
           std::to_string(limits.maxWidth) + " x " + std::to_string(limits.maxHeight);
}

// Both limits are inclusive: with the defaults 2048 x 2048 passes and 2049 x 1 does not. A zero
// side is refused too.
bool SizeAllowed(long w, long h, const PictureLimits& limits) {
    return w > 0 && h > 0 && w <= limits.maxWidth && h <= limits.maxHeight;
}

std::optional<Bitmap> DecodePng(std::span<const std::uint8_t> bytes, std::string& error, const PictureLimits& limits) {
    png_image image;
    // libpng needs the struct zeroed, with a null opaque pointer, and the version set before it
    // begins a read; otherwise it refuses the image.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
        error = std::string("broken PNG: ") + image.message;
        png_image_free(&image);
        return std::nullopt;
    }
    if (!SizeAllowed(image.width, image.height, limits)) {
        error = SizeError(image.width, image.height, limits);
        // The header read has left libpng's reading state attached to image, so leaving before the
        // finish must free it.
        png_image_free(&image);
        return std::nullopt;
    }
    // This must follow the header read, which fills format with the file's own layout. Setting it
    // here makes libpng convert grey, palette and 16-bit pictures to four 8-bit channels.
    image.format = PNG_FORMAT_RGBA;
    Bitmap out(static_cast<int>(image.width), static_cast<int>(image.height));
    // Row stride 0 means rows packed at width * 4 bytes. A successful finish releases the reading
    // state itself, so the path below has no free.
    if (!png_image_finish_read(&image, nullptr, out.Pixels().data(), 0, nullptr)) {
        error = std::string("broken PNG: ") + image.message;
        png_image_free(&image);
        return std::nullopt;
    }
    return out;
}

std::optional<Bitmap> DecodeJpeg(std::span<const std::uint8_t> bytes, std::string& error, const PictureLimits& limits) {
    // The deleter destroys the handle on each return below, and unique_ptr skips it when the
    // handle is null.
    std::unique_ptr<void, int (*)(tjhandle)> tj(tjInitDecompress(), &tjDestroy);
    if (!tj) {
        error = "the JPEG decoder could not start";
        return std::nullopt;
    }
    int w = 0, h = 0, subsampling = 0, colourspace = 0;
    auto* data = const_cast<unsigned char*>(bytes.data());
    const auto size = static_cast<unsigned long>(bytes.size());
    if (tjDecompressHeader3(tj.get(), data, size, &w, &h, &subsampling, &colourspace) != 0) {
        // The message belongs to the decoder handle, so it is copied into error while tj still
        // lives.
        error = std::string("broken JPEG: ") + tjGetErrorStr2(tj.get());
        return std::nullopt;
    }
    if (!SizeAllowed(w, h, limits)) {
        error = SizeError(w, h, limits);
        return std::nullopt;
    }
    // The 0 after w in the call below is the pitch: rows are packed at w * 4 bytes. JPEG has no
    // alpha, so TJPF_RGBA fills it as opaque.
    Bitmap out(w, h);
    // Warnings (a truncated file, bad data) stop the decode; the scan limit stops progressive bombs.
    if (tjDecompress2(tj.get(), data, size, out.Pixels().data(), w, 0, h, TJPF_RGBA,
                      TJFLAG_STOPONWARNING | TJFLAG_LIMITSCANS) != 0) {
        error = std::string("broken JPEG: ") + tjGetErrorStr2(tj.get());
        return std::nullopt;
    }
    return out;
}

}  // namespace

std::optional<Bitmap> WebPicture::Decode(std::span<const std::uint8_t> bytes, std::string& error,
                                         const PictureLimits& limits) {
    error.clear();
    // A file of exactly maxBytes passes: by default 8388608 bytes are accepted and 8388609 are
    // not.
    if (bytes.size() > limits.maxBytes) {
        error = "the picture file is " + std::to_string(bytes.size()) + " bytes, more than " +
                std::to_string(limits.maxBytes);
        return std::nullopt;
    }
    if (IsPng(bytes)) return DecodePng(bytes, error, limits);
    if (IsJpeg(bytes)) return DecodeJpeg(bytes, error, limits);
    error = "not a PNG or JPEG picture";
    return std::nullopt;
}

std::optional<Bitmap> WebPicture::Decode(const std::string& bytes, std::string& error, const PictureLimits& limits) {
    // The span only views the string's bytes, without a copy, and both overloads share the same
    // checks.
    return Decode(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()),
                  error, limits);
}

}  // namespace engine
