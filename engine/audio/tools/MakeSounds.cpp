// Writes the game's looping world sounds into a folder as WAV files (assets/sounds holds the
// output). They are made from the engine's synthesisers, so no recorded audio ships with the game.
//   audio_make_sounds <folder>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/audio/AudioClip.h"

namespace {

using engine::AudioClip;
using engine::AudioClipPtr;
using engine::AudioEnvelope;

constexpr int kRate = 22050;  ///< Hz; world loops are low sounds, and the files stay small

/// Level all the way through, so the end of a loop meets its start at the same loudness.
constexpr AudioEnvelope kFlat{.attack = 0.0f, .decay = 0.0f, .sustain = 1.0f, .release = 0.0f};

bool Write(const std::filesystem::path& folder, const std::string& name, const AudioClipPtr& clip) {
    std::filesystem::path path = folder / (name + ".wav");
    std::vector<std::uint8_t> bytes = clip->ToWavBytes();
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        std::fprintf(stderr, "cannot write %s\n", path.string().c_str());
        return false;
    }
    std::printf("%s: %.2f s, %zu bytes\n", path.string().c_str(), static_cast<double>(clip->Duration()), bytes.size());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    std::filesystem::path folder = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);

    // The gate's motor: a whining drone over a little gravelly rattle.
    AudioClipPtr gate = AudioClip::Mix({{AudioClip::SynthEngineHum(110.0f, 1.0f, 8, 1.0f, kRate), 0.55f},
                                        {AudioClip::SynthNoiseBurst(1.0f, kFlat, 11, 1.0f, kRate), 0.12f}},
                                       "gate");
    // A dinosaur's low growl, loping like breath.
    AudioClipPtr dino = AudioClip::Mix({{AudioClip::SynthEngineHum(45.0f, 1.5f, 10, 1.0f, kRate), 0.6f},
                                        {AudioClip::SynthNoiseBurst(1.5f, kFlat, 23, 1.0f, kRate), 0.08f}},
                                       "dino");
    bool ok = Write(folder, "gate", gate) && Write(folder, "dino", dino);
    return ok ? 0 : 1;
}
