// Sounds made in code at start-up, so the game has audio without shipping sample files.
#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr float kMaxSynthDuration = 60.0f;  ///< s; longer is a unit mistake (ms passed as s)

int SafeRate(int sampleRate) { return std::clamp(sampleRate, 8000, 192000); }

std::size_t FramesFor(float duration, int sampleRate) {
    float seconds = std::isfinite(duration) ? std::clamp(duration, 0.0f, kMaxSynthDuration) : 0.0f;
    return std::max<std::size_t>(1, static_cast<std::size_t>(std::lround(seconds * static_cast<float>(sampleRate))));
}

float SafeAmplitude(float amplitude) { return std::isfinite(amplitude) ? std::clamp(amplitude, 0.0f, 1.0f) : 0.0f; }

std::int16_t ToPcm(double value) {
    return static_cast<std::int16_t>(std::lround(std::clamp(value, -1.0, 1.0) * 32767.0));
}

/// Keeps the tone below the Nyquist limit, where it would fold back as a different pitch.
double SafeFrequency(float frequency, int sampleRate) {
    double nyquist = 0.5 * sampleRate;
    if (!std::isfinite(frequency) || frequency <= 0.0f) return 0.0;
    return std::min<double>(frequency, nyquist * 0.95);
}

/// A sine (plus an optional second harmonic) through an envelope, written into out from frame first.
void RenderNote(std::vector<std::int16_t>& out, std::size_t first, std::size_t frames, double frequency,
                const AudioEnvelope& envelope, float amplitude, float secondHarmonic, int sampleRate) {
    float duration = static_cast<float>(frames) / static_cast<float>(sampleRate);
    double step = kTwoPi * frequency / sampleRate;
    bool harmonicFits = 2.0 * frequency < 0.5 * sampleRate;
    // Scale so sine plus harmonic still peaks at the requested amplitude.
    double norm = 1.0 / (1.0 + (harmonicFits ? secondHarmonic : 0.0f));
    for (std::size_t i = 0; i < frames; ++i) {
        double phase = step * static_cast<double>(i);
        double wave = std::sin(phase) + (harmonicFits ? secondHarmonic * std::sin(2.0 * phase) : 0.0);
        float level = envelope.LevelAt(static_cast<float>(i) / static_cast<float>(sampleRate), duration);
        out[first + i] = ToPcm(wave * norm * amplitude * level);
    }
}

}  // namespace

AudioClipPtr AudioClip::SynthTone(float frequency, float duration, const AudioEnvelope& envelope, float amplitude, int sampleRate) {
    int rate = SafeRate(sampleRate);
    std::size_t frames = FramesFor(duration, rate);
    std::vector<std::int16_t> samples(frames);
    RenderNote(samples, 0, frames, SafeFrequency(frequency, rate), envelope, SafeAmplitude(amplitude), 0.0f, rate);
    return std::make_shared<const AudioClip>(std::move(samples), 1, rate, Str("tone ", frequency, " Hz"));
}

AudioClipPtr AudioClip::SynthClick(float duration, float amplitude, int sampleRate) {
    int rate = SafeRate(sampleRate);
    std::size_t frames = FramesFor(duration, rate);
    std::vector<std::int16_t> samples(frames);
    // A 2.5 kHz ping that starts at zero and decays to under 1% by the end: short, bright, no pop.
    double decayFrames = static_cast<double>(frames) / 5.0;
    double step = kTwoPi * SafeFrequency(2500.0f, rate) / rate;
    double a = SafeAmplitude(amplitude);
    for (std::size_t i = 0; i < frames; ++i) {
        double t = static_cast<double>(i);
        samples[i] = ToPcm(a * std::sin(step * t) * std::exp(-t / decayFrames));
    }
    return std::make_shared<const AudioClip>(std::move(samples), 1, rate, "click");
}

AudioClipPtr AudioClip::SynthNoiseBurst(float duration, const AudioEnvelope& envelope, std::uint32_t seed, float amplitude, int sampleRate) {
    int rate = SafeRate(sampleRate);
    std::size_t frames = FramesFor(duration, rate);
    std::vector<std::int16_t> samples(frames);
    float length = static_cast<float>(frames) / static_cast<float>(rate);
    std::uint32_t state = seed != 0 ? seed : 0x9E3779B9u;  // xorshift must not start at zero
    float a = SafeAmplitude(amplitude);
    for (std::size_t i = 0; i < frames; ++i) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        double white = static_cast<double>(state) / 2147483648.0 - 1.0;  // -1..1
        samples[i] = ToPcm(white * a * envelope.LevelAt(static_cast<float>(i) / static_cast<float>(rate), length));
    }
    return std::make_shared<const AudioClip>(std::move(samples), 1, rate, Str("noise ", seed));
}

AudioClipPtr AudioClip::SynthEngineHum(float baseFrequency, float loopDuration, int harmonics, float amplitude, int sampleRate) {
    int rate = SafeRate(sampleRate);
    std::size_t frames = FramesFor(loopDuration, rate);
    double base = SafeFrequency(baseFrequency, rate);
    // Whole cycles of the base in the loop make every harmonic whole too, so the end meets the start.
    double cycles = std::max(1.0, std::round(base * static_cast<double>(frames) / rate));
    double loopSeconds = static_cast<double>(frames) / rate;
    base = cycles / loopSeconds;
    // A slow lope of the level, like uneven firing; a whole number of lopes per loop as well.
    double lopes = std::max(1.0, std::round(loopSeconds * 8.0));
    int count = std::clamp(harmonics, 1, 32);

    // Made when first heard: the truck that fetches it at spawn starts before any sound is open.
    auto make = [=] {
        // Falling harmonic weights with staggered phases give a buzzy but not harsh drone.
        std::vector<double> falloff;  // harmonic k's level is divided by falloff[k - 1]
        for (int k = 1; k <= count && base * k < 0.45 * rate; ++k) falloff.push_back(std::pow(static_cast<double>(k), 0.8));
        std::vector<double> mix(frames, 0.0);
        double peak = 0.0;
        for (std::size_t i = 0; i < frames; ++i) {
            double x = static_cast<double>(i) / static_cast<double>(frames);  // 0..1 through the loop
            double sum = 0.0;
            for (int k = 1; k <= static_cast<int>(falloff.size()); ++k)
                sum += std::sin(kTwoPi * cycles * k * x + 0.7 * k) / falloff[k - 1];
            sum *= 1.0 + 0.15 * std::sin(kTwoPi * lopes * x);
            mix[i] = sum;
            peak = std::max(peak, std::abs(sum));
        }
        double scale = peak > 0.0 ? SafeAmplitude(amplitude) / peak : 0.0;
        std::vector<std::int16_t> samples(frames);
        for (std::size_t i = 0; i < frames; ++i) samples[i] = ToPcm(mix[i] * scale);
        return samples;
    };
    return std::make_shared<const AudioClip>(frames, rate, Str("engine hum ", base, " Hz"), std::move(make));
}

AudioClipPtr AudioClip::SynthJingle(const std::vector<MelodyNote>& notes, const AudioEnvelope& noteEnvelope, float amplitude, int sampleRate) {
    int rate = SafeRate(sampleRate);
    std::vector<std::size_t> lengths;
    std::size_t total = 0;
    for (const MelodyNote& note : notes) {
        lengths.push_back(FramesFor(note.duration, rate));
        total += lengths.back();
    }
    std::vector<std::int16_t> samples(std::max<std::size_t>(total, 1), 0);
    std::size_t at = 0;
    for (std::size_t n = 0; n < notes.size(); ++n) {
        double frequency = SafeFrequency(notes[n].frequency, rate);
        if (frequency > 0.0) RenderNote(samples, at, lengths[n], frequency, noteEnvelope, SafeAmplitude(amplitude), 0.3f, rate);
        at += lengths[n];
    }
    return std::make_shared<const AudioClip>(std::move(samples), 1, rate, Str("jingle of ", notes.size(), " notes"));
}

AudioClipPtr AudioClip::Mix(const std::vector<std::pair<AudioClipPtr, float>>& parts, std::string name) {
    int rate = 0;
    std::size_t frames = 0;
    for (const auto& [clip, gain] : parts) {
        if (!clip) continue;
        if (rate == 0) rate = clip->SampleRate();
        if (clip->Channels() == 1 && clip->SampleRate() == rate) frames = std::max(frames, clip->FrameCount());
    }
    std::vector<double> sum(std::max<std::size_t>(frames, 1), 0.0);
    for (const auto& [clip, gain] : parts) {
        if (!clip) continue;
        if (clip->Channels() != 1 || clip->SampleRate() != rate) {
            Log::Warning(Str("Audio: Mix '", name, "' skips '", clip->Name(), "' (", clip->Channels(), " channels at ",
                             clip->SampleRate(), " Hz; the mix is mono at ", rate, " Hz)"));
            continue;
        }
        double g = std::isfinite(gain) ? gain : 0.0;
        for (std::size_t i = 0; i < clip->FrameCount(); ++i) sum[i] += g * clip->Samples()[i] / 32767.0;
    }
    std::vector<std::int16_t> samples(sum.size());
    for (std::size_t i = 0; i < sum.size(); ++i) samples[i] = ToPcm(sum[i]);
    return std::make_shared<const AudioClip>(std::move(samples), 1, rate > 0 ? rate : kDefaultSampleRate, std::move(name));
}

}  // namespace engine
