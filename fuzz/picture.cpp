// A picture (PNG or JPEG, as a downloaded menu-ad picture arrives): any bytes give a bitmap of
// the size they claim, or an error.
#include <span>

#include "engine/render/ImageCodec.h"
#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::QuietLog();
    std::string error;
    auto image = engine::ImageCodec::Decode(std::span<const std::uint8_t>(data, size), error);
    if (image && image->Pixels().size() != static_cast<std::size_t>(image->Width()) * image->Height() * 4) __builtin_trap();
    if (!image && error.empty()) __builtin_trap();
    return 0;
}
