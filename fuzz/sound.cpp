// A sound file (RIFF/WAVE): any bytes give a clip or an error, never a read past the end.
#include <span>

#include "engine/audio/WavCodec.h"
#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::QuietLog();
    engine::WavCodec::Decode(std::span<const std::uint8_t>(data, size), "sound.wav");
    return 0;
}
