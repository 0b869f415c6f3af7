// Device-independent helpers.
#include "engine/render/RenderDevice.h"

#include "engine/render/ImageCodec.h"

namespace engine {

// Static, so saving needs no device; the codec's result is passed straight back.
bool RenderDevice::SavePng(const Bitmap& image, const std::string& path) {
    return ImageCodec::WritePng(image, path);
}

}  // namespace engine
