// The silent output keeps time like a real one, so a headless run sees sounds start, loop, pause
// and end when they would have been heard.
#include "engine/audio/NullAudioDevice.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Math.h"

namespace engine {
namespace {

// Drives the silent device by itself against a clock the tests move by hand, so times are exact
// and nothing waits. The device reads the time through a callback: a test starts a voice, advances
// the clock, and asks whether the voice still plays and where it is. Those answers follow the
// clock without a call to Update, which matters here for freeing one-shots that have ended.
class NullAudioDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The captured log is shared between tests; an old warning left in it could satisfy a
        // later Contains check.
        Log::ClearCaptured();
        Log::SetEcho(false);
    }
    void TearDown() override { Log::SetEcho(true); }

    // Declared before the device, whose callback reads it, so it has its value by the time the
    // device is built. Starting at 100 shows that positions count from Play and not from time
    // zero.
    double now = 100.0;  ///< s
    NullAudioDevice device{[this] { return now; }};
    AudioClipPtr second = AudioClip::SynthTone(440.0f, 1.0f);  // one second long
};

TEST_F(NullAudioDeviceTest, AClipPlaysForItsLengthDividedByPitch) {
    struct Case { float pitch; double endsAfter; };
    for (Case c : {Case{1.0f, 1.0}, Case{2.0f, 0.5}, Case{0.5f, 2.0}}) {
        SCOPED_TRACE(c.pitch);
        int voice = device.CreateSource();
        device.SetClip(voice, second);
        device.SetPitch(voice, c.pitch);
        device.Play(voice);
        now += c.endsAfter - 0.01;
        EXPECT_TRUE(device.IsPlaying(voice));
        // The position is in seconds of the clip, not of the clock: at pitch 2, 0.49 s of clock
        // time gives 0.98.
        EXPECT_NEAR(device.PlaybackPosition(voice), (c.endsAfter - 0.01) * c.pitch, 1e-6);
        now += 0.02;
        EXPECT_FALSE(device.IsPlaying(voice));
        device.DestroySource(voice);
    }
}

TEST_F(NullAudioDeviceTest, ALoopingClipWrapsAndEndsAfterItsPassOnceLoopingIsOff) {
    int voice = device.CreateSource();
    device.SetClip(voice, second);
    device.SetLoop(voice, true);
    device.Play(voice);
    now += 10.25;
    EXPECT_TRUE(device.IsPlaying(voice));
    // Ten whole passes have gone by and the voice is 0.25 s into the eleventh.
    EXPECT_NEAR(device.PlaybackPosition(voice), 0.25, 1e-6);
    device.SetLoop(voice, false);  // 0.75 s of this pass remain
    // 0.25 + 0.7 = 0.95 is still inside the pass, and the next 0.1 s goes past its end. The ten
    // passes already played must not count, or the voice would end as soon as looping is switched
    // off.
    now += 0.7;
    EXPECT_TRUE(device.IsPlaying(voice));
    now += 0.1;
    EXPECT_FALSE(device.IsPlaying(voice));
}

TEST_F(NullAudioDeviceTest, PauseHoldsThePlaceAndPlayResumesFromIt) {
    int voice = device.CreateSource();
    device.SetClip(voice, second);
    device.Play(voice);
    now += 0.4;
    device.Pause(voice);
    EXPECT_FALSE(device.IsPlaying(voice));
    // Longer than the clip itself, so the voice would have ended if paused time counted.
    now += 5.0;
    EXPECT_NEAR(device.PlaybackPosition(voice), 0.4, 1e-6);
    device.Play(voice);
    now += 0.5;
    EXPECT_TRUE(device.IsPlaying(voice));
    EXPECT_NEAR(device.PlaybackPosition(voice), 0.9, 1e-6);
    // Stop forgets the place: the next Play starts over.
    device.Stop(voice);
    device.Play(voice);
    EXPECT_NEAR(device.PlaybackPosition(voice), 0.0, 1e-6);
}

TEST_F(NullAudioDeviceTest, OneShotsAreFreedOnceTheyHaveEndedAndEverythingIsRecorded) {
    int kept = device.CreateSource();
    device.SetClip(kept, second);
    int shot = device.PlayOneShot(second, 0.7f, Vec3(1, 2, 3));
    ASSERT_GE(shot, 0);
    EXPECT_EQ(device.SourceCount(), 2);
    EXPECT_FLOAT_EQ(device.Settings(shot)->spatialBlend, 1.0f);
    device.Update();
    EXPECT_EQ(device.SourceCount(), 2);
    now += 1.5;
    // The shot ended after 1 s, but it is Update that frees it. The other source is not playing
    // either and stays, because its creator owns it.
    device.Update();
    EXPECT_EQ(device.SourceCount(), 1);
    EXPECT_EQ(device.Settings(shot), nullptr);

    device.SetMasterVolume(0.0f);
    // Creating a source, setting its clip and the end of the shot add no events.
    ASSERT_EQ(device.Events().size(), 2u);
    EXPECT_EQ(device.Events()[0].action, NullAudioAction::OneShot);
    EXPECT_FLOAT_EQ(device.Events()[0].value, 0.7f);
    EXPECT_EQ(device.Events()[1].action, NullAudioAction::MasterVolume);
    EXPECT_FLOAT_EQ(device.MasterVolume(), 0.0f);
}

TEST_F(NullAudioDeviceTest, OutOfRangeSettingsAreClampedAsOnTheRealOutput) {
    int voice = device.CreateSource();
    device.SetVolume(voice, 3.0f);
    device.SetPitch(voice, 0.0f);
    device.SetSpatialBlend(voice, -1.0f);
    // The minimum is raised above 0, and the maximum is then kept from falling below it.
    device.SetMinMaxDistance(voice, 0.0f, -5.0f);
    // Read again after the later SetVolume, so this pointer has to show the device's live settings
    // and not a copy.
    const AudioSourceSettings* s = device.Settings(voice);
    EXPECT_FLOAT_EQ(s->volume, 1.0f);
    EXPECT_FLOAT_EQ(s->pitch, AudioSourceSettings::kMinPitch);
    EXPECT_FLOAT_EQ(s->spatialBlend, 0.0f);
    EXPECT_GT(s->minDistance, 0.0f);
    EXPECT_GE(s->maxDistance, s->minDistance);
    device.SetVolume(voice, std::nanf(""));
    EXPECT_FLOAT_EQ(s->volume, 1.0f);  // a NaN keeps the last good value
}

TEST_F(NullAudioDeviceTest, CallsOnAnUnknownVoiceWarnAndChangeNothing) {
    device.Play(42);
    device.SetVolume(42, 0.5f);
    EXPECT_TRUE(Log::Contains("Play on unknown source 42"));
    // Neither call may create the source it was asked about.
    EXPECT_EQ(device.SourceCount(), 0);
    EXPECT_FALSE(device.IsPlaying(42));
    int voice = device.CreateSource();
    device.Play(voice);  // no clip
    EXPECT_TRUE(Log::Contains("which has no clip"));
    EXPECT_FALSE(device.IsPlaying(voice));
}

}  // namespace
}  // namespace engine
