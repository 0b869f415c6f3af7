// Sounds made in code: tones at their pitch, envelopes that start and end silent, an engine loop
// without a seam, jingles whose notes come in order, and the built-in set the game plays.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/SoundBank.h"
#include "tests/audio/SignalMeasure.h"

namespace engine {
namespace {

std::vector<float> Floats(const AudioClip& clip, std::size_t first = 0, std::size_t end = SIZE_MAX) {
    std::vector<float> out;
    for (std::size_t i = first; i < std::min(end, clip.FrameCount()); ++i) out.push_back(clip.Sample(i, 0) / 32768.0f);
    return out;
}

double Level(const AudioClip& clip, double hz, std::size_t first = 0, std::size_t end = SIZE_MAX) {
    return audiotest::ToneLevel(Floats(clip, first, end), hz, clip.SampleRate());
}

/// The largest jump between neighbouring samples inside the clip.
int LargestStep(const AudioClip& clip) {
    int largest = 0;
    for (std::size_t i = 1; i < clip.FrameCount(); ++i) largest = std::max(largest, std::abs(clip.Sample(i, 0) - clip.Sample(i - 1, 0)));
    return largest;
}

TEST(AudioClipSynthTest, AToneHasItsPitchLengthAndLoudness) {
    struct Case { float hz, seconds, amplitude; int rate; };
    for (Case c : {Case{440, 0.5f, 0.8f, 44100}, Case{1000, 0.25f, 0.4f, 22050}, Case{60, 1.0f, 1.0f, 48000}}) {
        SCOPED_TRACE(c.hz);
        AudioClipPtr tone = AudioClip::SynthTone(c.hz, c.seconds, {}, c.amplitude, c.rate);
        EXPECT_EQ(tone->SampleRate(), c.rate);
        EXPECT_EQ(tone->Channels(), 1);
        EXPECT_NEAR(tone->Duration(), c.seconds, 1.0 / c.rate);
        EXPECT_NEAR(Level(*tone, c.hz), c.amplitude, 0.03 * c.amplitude);
        EXPECT_LT(Level(*tone, c.hz * 1.7), 0.01 * c.amplitude);
    }
}

TEST(AudioClipSynthTest, ATonePastTheNyquistLimitIsHeldBelowItInsteadOfFoldingBack) {
    AudioClipPtr tone = AudioClip::SynthTone(30000.0f, 0.2f, {}, 0.8f, 22050);
    // 95% of the 11025 Hz limit: it would otherwise alias down to 22050 - 30000 = far below.
    EXPECT_GT(Level(*tone, 0.95 * 11025.0), 0.5);
}

TEST(AudioClipSynthTest, EnvelopesStartAndEndSilentAndHoldTheSustainLevel) {
    AudioEnvelope envelope{.attack = 0.1f, .decay = 0.1f, .sustain = 0.5f, .release = 0.2f};
    EXPECT_FLOAT_EQ(envelope.LevelAt(0.0f, 1.0f), 0.0f);
    EXPECT_FLOAT_EQ(envelope.LevelAt(0.05f, 1.0f), 0.5f);  // half way up the attack
    EXPECT_FLOAT_EQ(envelope.LevelAt(0.1f, 1.0f), 1.0f);
    EXPECT_FLOAT_EQ(envelope.LevelAt(0.15f, 1.0f), 0.75f);  // half way down the decay
    EXPECT_FLOAT_EQ(envelope.LevelAt(0.5f, 1.0f), 0.5f);
    EXPECT_FLOAT_EQ(envelope.LevelAt(0.9f, 1.0f), 0.25f);  // half way through the release
    EXPECT_FLOAT_EQ(envelope.LevelAt(1.0f, 1.0f), 0.0f);
    // Squeezed into a sound shorter than its stages, it still rises and falls to silence.
    EXPECT_FLOAT_EQ(envelope.LevelAt(0.0f, 0.2f), 0.0f);
    EXPECT_GT(envelope.LevelAt(0.05f, 0.2f), 0.4f);
    EXPECT_FLOAT_EQ(envelope.LevelAt(0.2f, 0.2f), 0.0f);

    AudioClipPtr tone = AudioClip::SynthTone(440.0f, 0.3f);
    EXPECT_EQ(tone->Samples().front(), 0);
    EXPECT_LT(std::abs(tone->Samples().back()), 200);  // no click at the end
}

TEST(AudioClipSynthTest, TheEngineHumLoopsWithoutASeam) {
    AudioClipPtr hum = AudioClip::SynthEngineHum(55.0f, 0.5f);
    // A whole number of cycles: 28 in half a second, so the base is nudged to 56 Hz.
    EXPECT_GT(Level(*hum, 56.0), 0.05);
    EXPECT_GT(Level(*hum, 112.0), 0.02);  // harmonics give it its buzz
    // Played end to start, the step across the seam is no bigger than steps inside the loop.
    int seam = std::abs(hum->Samples().front() - hum->Samples().back());
    EXPECT_LE(seam, LargestStep(*hum));
    EXPECT_GT(LargestStep(*hum), 0);
}

TEST(AudioClipSynthTest, AClipMadeLaterKnowsItsLengthAtOnceAndIsMadeOnceWhenFirstRead) {
    int made = 0;
    AudioClip clip(4410, 44100, "later", [&] {
        ++made;
        return std::vector<std::int16_t>(4410, 7);
    });
    EXPECT_EQ(clip.FrameCount(), 4410u);
    EXPECT_FLOAT_EQ(clip.Duration(), 0.1f);
    EXPECT_EQ(made, 0) << "nothing read its samples yet";
    EXPECT_EQ(clip.Sample(4409, 0), 7);
    EXPECT_EQ(clip.Samples().size(), 4410u);
    AudioClipPtr renamed = clip.WithName("again");
    EXPECT_EQ(renamed->Samples(), clip.Samples());
    EXPECT_EQ(made, 1);
}

TEST(AudioClipSynthTest, AJingleSoundsItsNotesInOrderWithRests) {
    std::vector<MelodyNote> notes{MelodyNote::Midi(69, 0.2f), MelodyNote::Rest(0.1f), MelodyNote::Midi(74, 0.2f)};
    AudioClipPtr jingle = AudioClip::SynthJingle(notes, {}, 0.6f, 44100);
    EXPECT_NEAR(jingle->Duration(), 0.5f, 1e-3f);
    std::size_t rate = 44100;
    const double a4 = 440.0, d5 = MelodyNote::MidiFrequency(74);
    // First A4, then silence, then D5; each with a soft octave above it for a chime.
    EXPECT_GT(Level(*jingle, a4, 0, rate / 5), 0.3);
    EXPECT_GT(Level(*jingle, 2 * a4, 0, rate / 5), 0.05);
    EXPECT_LT(Level(*jingle, d5, 0, rate / 5), 0.01);
    EXPECT_LT(audiotest::Rms(Floats(*jingle, rate / 5 + 10, 3 * rate / 10 - 10)), 1e-4);
    EXPECT_GT(Level(*jingle, d5, 3 * rate / 10, rate / 2), 0.3);
    EXPECT_LT(Level(*jingle, a4, 3 * rate / 10, rate / 2), 0.01);
    EXPECT_FLOAT_EQ(MelodyNote::MidiFrequency(60), 261.62557f);
}

TEST(AudioClipSynthTest, NoiseIsRepeatableBySeedAndMixingAddsWithGains) {
    EXPECT_EQ(AudioClip::SynthNoiseBurst(0.1f, {}, 5)->Samples(), AudioClip::SynthNoiseBurst(0.1f, {}, 5)->Samples());
    EXPECT_NE(AudioClip::SynthNoiseBurst(0.1f, {}, 5)->Samples(), AudioClip::SynthNoiseBurst(0.1f, {}, 6)->Samples());

    AudioClipPtr low = AudioClip::SynthTone(300.0f, 0.5f, {}, 0.5f);
    AudioClipPtr high = AudioClip::SynthTone(1200.0f, 0.25f, {}, 0.5f);
    AudioClipPtr mix = AudioClip::Mix({{low, 1.0f}, {high, 0.5f}, {AudioClip::SynthTone(500.0f, 0.1f, {}, 0.5f, 8000), 1.0f}}, "chord");
    EXPECT_EQ(mix->Name(), "chord");
    EXPECT_FLOAT_EQ(mix->Duration(), low->Duration());  // as long as the longest part
    EXPECT_NEAR(Level(*mix, 300.0), 0.5, 0.02);
    EXPECT_NEAR(Level(*mix, 1200.0, 0, 11025), 0.25, 0.02);
    EXPECT_LT(Level(*mix, 500.0), 0.01);  // the 8 kHz part does not fit the 44.1 kHz mix: left out
}

TEST(AudioClipSynthTest, ASoundAddedForLaterIsMadeOnceWhenFirstFetched) {
    SoundBank bank;
    int made = 0;
    bank.AddLater("horn", [&made] {
        ++made;
        return AudioClip::SynthTone(400.0f, 0.2f);
    });
    bank.AddLater("broken", [] { return AudioClipPtr(); });
    EXPECT_TRUE(bank.Has("horn"));
    EXPECT_EQ(bank.Names(), (std::vector<std::string>{"broken", "horn"}));
    EXPECT_EQ(made, 0) << "listing the sounds made one";
    const AudioClipPtr first = bank.Get("horn");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Name(), "horn");
    EXPECT_EQ(bank.Get("horn"), first);
    EXPECT_EQ(made, 1);
    // A recipe that gives nothing leaves a missing sound, not an empty one.
    EXPECT_EQ(bank.Get("broken"), nullptr);
    EXPECT_FALSE(bank.Has("broken"));
}

TEST(AudioClipSynthTest, TheBuiltInSoundsAreAllThereAndAudible) {
    SoundBank bank;
    bank.AddBuiltInSounds();
    struct Expect { const char* name; float minSeconds, maxSeconds; };
    for (Expect e : {Expect{"click", 0.005f, 0.05f}, Expect{"coin", 0.2f, 0.6f}, Expect{"engine", 0.3f, 1.0f},
                     Expect{"crash", 0.3f, 1.2f}, Expect{"win", 0.5f, 1.5f}, Expect{"lose", 0.8f, 2.0f}}) {
        SCOPED_TRACE(e.name);
        ASSERT_TRUE(bank.Has(e.name));
        AudioClipPtr clip = bank.Get(e.name);
        EXPECT_EQ(clip->Name(), e.name);
        EXPECT_GE(clip->Duration(), e.minSeconds);
        EXPECT_LE(clip->Duration(), e.maxSeconds);
        EXPECT_GT(audiotest::Rms(Floats(*clip)), 0.03);
    }
    EXPECT_EQ(bank.Names().size(), SoundBank::BuiltInNames().size());
    // The win jingle climbs to C6 at its end; the lose jingle sinks to E4.
    AudioClipPtr win = bank.Get("win");
    EXPECT_GT(Level(*win, MelodyNote::MidiFrequency(84), win->FrameCount() - 10000), 0.1);
    AudioClipPtr lose = bank.Get("lose");
    EXPECT_GT(Level(*lose, MelodyNote::MidiFrequency(64), lose->FrameCount() - 20000), 0.1);
}

}  // namespace
}  // namespace engine
