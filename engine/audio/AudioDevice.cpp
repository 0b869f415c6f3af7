// Choosing the output at start-up: OpenAL when it opens, the silent device otherwise.
#include "engine/audio/AudioDevice.h"

#include "engine/audio/NullAudioDevice.h"
#include "engine/audio/OpenAlAudioDevice.h"
#include "engine/core/Log.h"

namespace engine {

std::unique_ptr<AudioDevice> AudioDevice::Create(const std::string& deviceName) {
    auto openAl = std::make_unique<OpenAlAudioDevice>(deviceName);
    if (openAl->IsOpen()) {
        Log::Info("Audio: playing through OpenAL device '" + openAl->DeviceName() + "'");
        return openAl;
    }
    Log::Warning("Audio: " + openAl->OpenError() + "; continuing without sound");
    return std::make_unique<NullAudioDevice>();
}

}  // namespace engine
