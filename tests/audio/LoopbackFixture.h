// Scenes whose sound really goes through OpenAL Soft, into a loopback output the test mixes and
// listens to frame by frame: what a player would hear, measured, not what our code says it did.
#pragma once
#include <gtest/gtest.h>

#include <vector>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/OpenAlAudioDevice.h"
#include "tests/audio/SignalMeasure.h"
#include "tests/support/EngineFixture.h"

namespace audiotest {

/// What came out of the speakers over some frames.
struct Heard {
    std::vector<float> left, right;
    int sampleRate = 48000;

    double LeftRms() const { return Rms(left); }
    double RightRms() const { return Rms(right); }
    double Loudness() const { return std::max(LeftRms(), RightRms()); }
    /// Level of a frequency (Hz) in both channels together.
    double Tone(double frequency) const {
        std::vector<float> mono(left.size());
        for (std::size_t i = 0; i < left.size(); ++i) mono[i] = 0.5f * (left[i] + right[i]);
        return ToneLevel(mono, frequency, sampleRate);
    }
    /// The last seconds only.
    Heard Tail(double seconds) const {
        auto n = std::min(left.size(), static_cast<std::size_t>(seconds * sampleRate));
        Heard tail;
        tail.sampleRate = sampleRate;
        tail.left.assign(left.end() - static_cast<long>(n), left.end());
        tail.right.assign(right.end() - static_cast<long>(n), right.end());
        return tail;
    }
};

/// Below this RMS a block counts as silence: far under the quietest sound a test plays (~1e-2),
/// far over float rounding in the mixer.
constexpr double kSilence = 1e-4;

class LoopbackFixture : public testsupport::EngineFixture {
protected:
    static constexpr int kRate = 48000;  ///< Hz
    static constexpr int kFramesPerStep = kRate / 60;

    void SetUp() override {
        EngineFixture::SetUp();
        auto loopback = engine::OpenAlAudioDevice::CreateLoopback(kRate);
        if (!loopback->IsOpen()) GTEST_SKIP() << "no OpenAL loopback output: " << loopback->OpenError();
        output = loopback.get();
        engine::AudioListener::volume = 1.0f;
        engine::AudioSystem::InitWith(std::move(loopback));
        EmptyScene();
    }
    void TearDown() override {
        EngineFixture::TearDown();
        engine::AudioSystem::Shutdown();
        engine::AudioListener::volume = 1.0f;
        output = nullptr;
    }

    /// Runs the game for that long (frames of 1/60 s), mixing the sound of each frame after it.
    Heard Listen(double seconds) {
        Heard heard;
        heard.sampleRate = kRate;
        std::vector<float> block(2 * kFramesPerStep);
        int steps = static_cast<int>(seconds * 60.0 + 0.5);
        for (int s = 0; s < steps; ++s) {
            engine::Engine::Frame(1.0 / 60.0);
            EXPECT_TRUE(output->Render(block));
            for (int i = 0; i < kFramesPerStep; ++i) {
                heard.left.push_back(block[2 * i]);
                heard.right.push_back(block[2 * i + 1]);
            }
        }
        return heard;
    }

    engine::OpenAlAudioDevice* output = nullptr;
};

}  // namespace audiotest
