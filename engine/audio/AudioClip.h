// A sound held in memory as 16-bit PCM: loaded from WAV data or synthesised at start-up.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "engine/audio/AudioClipResult.h"
#include "engine/audio/AudioEnvelope.h"
#include "engine/audio/MelodyNote.h"

namespace engine {

class AudioClip {
public:
    static constexpr int kDefaultSampleRate = 44100;  ///< Hz

    /// samples are interleaved when there are two channels (left first).
    AudioClip(std::vector<std::int16_t> samples, int channels, int sampleRate, std::string name);
    /// A mono clip of `frames` frames whose samples `make` gives when they are first read (by an
    /// output that plays the clip, a mix or a WAV image): a sound fetched at start-up costs nothing
    /// until it is heard, and nothing at all in a run without sound. `make` must give `frames` samples.
    AudioClip(std::size_t frames, int sampleRate, std::string name, std::function<std::vector<std::int16_t>()> make);

    static AudioClipResult FromWavFile(const std::string& path);
    /// Parses a RIFF/WAVE image: PCM, 8 or 16 bits, mono or stereo. Anything else is an error result.
    static AudioClipResult FromWavMemory(std::span<const std::uint8_t> bytes, const std::string& name = "memory");

    /// A sine tone. frequency in Hz, duration in s, amplitude 0..1 of full scale.
    static AudioClipPtr SynthTone(float frequency, float duration, const AudioEnvelope& envelope = {},
                                  float amplitude = 0.8f, int sampleRate = kDefaultSampleRate);
    /// A short decaying tick for UI buttons and indicators; duration in s.
    static AudioClipPtr SynthClick(float duration = 0.006f, float amplitude = 0.9f, int sampleRate = kDefaultSampleRate);
    /// White noise shaped by the envelope (gravel, hiss, impacts); the same seed gives the same sound.
    static AudioClipPtr SynthNoiseBurst(float duration, const AudioEnvelope& envelope = {}, std::uint32_t seed = 1,
                                        float amplitude = 0.6f, int sampleRate = kDefaultSampleRate);
    /// An engine drone of harmonics of baseFrequency (Hz) that loops without a seam. The base is nudged
    /// so a whole number of cycles fits loopDuration (s); play it looping and follow the revs with pitch.
    static AudioClipPtr SynthEngineHum(float baseFrequency, float loopDuration = 0.5f, int harmonics = 6,
                                       float amplitude = 0.6f, int sampleRate = kDefaultSampleRate);
    /// Notes one after another, each shaped by noteEnvelope, with a soft second harmonic for a chime.
    static AudioClipPtr SynthJingle(const std::vector<MelodyNote>& notes, const AudioEnvelope& noteEnvelope = {},
                                    float amplitude = 0.6f, int sampleRate = kDefaultSampleRate);

    /// Sums mono clips of one sample rate, each scaled by its gain, into one as long as the longest;
    /// the sum is clipped to full scale. Clips of another rate or channel count are skipped (logged).
    static AudioClipPtr Mix(const std::vector<std::pair<AudioClipPtr, float>>& parts, std::string name);

    /// The same sound under another name (the name shows in logs and headless play records).
    AudioClipPtr WithName(std::string newName) const;

    /// A canonical 16-bit PCM WAV image of this clip.
    std::vector<std::uint8_t> ToWavBytes() const;

    int Channels() const { return channels; }
    int SampleRate() const { return sampleRate; }  ///< Hz
    std::size_t FrameCount() const {
        return make ? laterFrames : channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0;
    }
    float Duration() const;  ///< s
    const std::vector<std::int16_t>& Samples() const;
    /// The sample of one channel at a frame; no bounds check beyond FrameCount().
    std::int16_t Sample(std::size_t frame, int channel) const { return Samples()[frame * static_cast<std::size_t>(channels) + static_cast<std::size_t>(channel)]; }
    const std::string& Name() const { return name; }

private:
    mutable std::vector<std::int16_t> samples;
    mutable std::function<std::vector<std::int16_t>()> make;  ///< until the samples are first read
    std::size_t laterFrames = 0;                              ///< the frames `make` gives
    int channels = 1;
    int sampleRate = kDefaultSampleRate;  ///< Hz
    std::string name;
};

}  // namespace engine
