// RIFF/WAVE reading and writing for AudioClip; reads only what the bytes really hold.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/audio/AudioClipResult.h"

namespace engine {

class WavCodec {
public:
    /// Accepts PCM 8/16-bit mono/stereo, in a plain or an extensible format chunk. name labels errors.
    static AudioClipResult Decode(std::span<const std::uint8_t> bytes, const std::string& name);
    static std::vector<std::uint8_t> Encode(const AudioClip& clip);
};

}  // namespace engine
