// AudioClip construction, WAV loading and saving.
#include "engine/audio/AudioClip.h"

#include <fstream>
#include <iterator>
#include <utility>

#include "engine/audio/WavCodec.h"
#include "engine/core/Log.h"
#include "engine/core/RegularFile.h"

namespace engine {
namespace {
// Sound effects and music loops here are a few MB at most; a larger file is a wrong path.
constexpr std::uintmax_t kMaxWavFileBytes = 256u * 1024u * 1024u;
}  // namespace

AudioClip::AudioClip(std::vector<std::int16_t> samples_, int channels_, int sampleRate_, std::string name_)
    : samples(std::move(samples_)), channels(channels_ == 2 ? 2 : 1), sampleRate(sampleRate_ > 0 ? sampleRate_ : kDefaultSampleRate),
      name(std::move(name_)) {
    // A stereo clip must hold whole frames; drop a dangling half frame rather than read past it later.
    if (channels == 2 && samples.size() % 2 != 0) samples.pop_back();
}

AudioClip::AudioClip(std::size_t frames, int sampleRate_, std::string name_, std::function<std::vector<std::int16_t>()> make_)
    : sampleRate(sampleRate_ > 0 ? sampleRate_ : kDefaultSampleRate), name(std::move(name_)) {
    if (make_) {
        make = std::move(make_);
        laterFrames = frames;
    }
}

const std::vector<std::int16_t>& AudioClip::Samples() const {
    if (make) {
        samples = std::exchange(make, nullptr)();
        samples.resize(laterFrames);  // as promised, whatever `make` gave
    }
    return samples;
}

float AudioClip::Duration() const { return static_cast<float>(FrameCount()) / static_cast<float>(sampleRate); }

AudioClipResult AudioClip::FromWavFile(const std::string& path) {
    std::string problem;
    std::optional<std::string> bytes = ReadRegularFile(path, kMaxWavFileBytes, problem);
    if (!bytes) return {nullptr, path + ": " + problem};
    return WavCodec::Decode(std::span(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()), path);
}

AudioClipResult AudioClip::FromWavMemory(std::span<const std::uint8_t> bytes, const std::string& name) {
    return WavCodec::Decode(bytes, name);
}

AudioClipPtr AudioClip::WithName(std::string newName) const {
    return std::make_shared<const AudioClip>(Samples(), channels, sampleRate, std::move(newName));
}

std::vector<std::uint8_t> AudioClip::ToWavBytes() const { return WavCodec::Encode(*this); }

}  // namespace engine
