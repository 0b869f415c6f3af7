// The audio system as the game starts it: headless it runs on the silent output and keeps game
// time; a missing sound card falls back to silence; the sound folder and built-ins are loaded.
#include "engine/audio/AudioSystem.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/core/GameObject.h"
#include "tests/support/EngineFixture.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using testsupport::StepFrames;
using testsupport::StepSeconds;

// Starts the audio system through Init with different options, runs small scenes by stepped
// frames, and checks what reached the output. The silent device serves as the witness: its event
// list and per-source settings show what a real output would have been told, and the log shows
// attempts to open one. The system, its device and the global listener volume are static state
// shared between tests. So each test calls Init before it makes sources or asks for Instance(),
// and TearDown puts both back.
class AudioSystemTest : public testsupport::EngineFixture {
protected:
    // The base fixture goes first, while the audio system still exists, because what it tears down
    // may still refer to that system. The volume is a static that one test sets to 0; without the
    // reset, later tests would start muted.
    void TearDown() override {
        EngineFixture::TearDown();
        AudioSystem::Shutdown();
        AudioListener::volume = 1.0f;
    }
    static AudioSystemOptions Headless(const std::string& soundFolder = "") {
        AudioSystemOptions options;
        options.headless = true;
        options.soundFolder = soundFolder;
        return options;
    }
    // Fetches the current device on each call, since the system can replace it. The cast to a
    // reference throws std::bad_cast if the device is not the silent one, so a wrong backend fails
    // the test.
    NullAudioDevice& Silent() { return dynamic_cast<NullAudioDevice&>(AudioSystem::Instance().Device()); }
};

TEST_F(AudioSystemTest, HeadlessTheGameHearsItsSoundsEndOnSteppedTime) {
    auto errors = AudioSystem::Init(Headless());
    EXPECT_TRUE(errors.empty());
    EXPECT_STREQ(AudioSystem::Instance().Device().BackendName(), "null");
    EmptyScene();
    auto* crash = GameObject::Create("Truck")->AddComponent<AudioSource>();
    crash->clip = AudioSystem::Instance().Sounds().Get("crash");
    crash->playOnAwake = false;
    crash->Play();
    // The headless clock runs far ahead of the wall clock; the sound keeps to the game's clock.
    StepSeconds(crash->clip->Duration() - 0.05);
    EXPECT_TRUE(crash->isPlaying());
    // The first step stops 0.05 s short of the end and this one lands 0.05 s past it, so the two
    // checks bracket the end with equal margins.
    StepSeconds(0.1);
    EXPECT_FALSE(crash->isPlaying());
    const auto& events = Silent().Events();
    ASSERT_FALSE(events.empty());
    // The Play is still the last event: a clip that runs out by itself records nothing further.
    EXPECT_EQ(events.back().action, NullAudioAction::Play);
    EXPECT_EQ(events.back().clip, "crash");
}

TEST_F(AudioSystemTest, FieldsAndTheGlobalVolumeReachTheOutputOnTheNextFrame) {
    AudioSystem::Init(Headless());
    EmptyScene();
    GameObject* gate = GameObject::Create("Gate");
    auto* sound = gate->AddComponent<AudioSource>();
    sound->clip = AudioClip::SynthTone(200.0f, 1.0f);
    sound->loop = true;
    sound->volume = 0.5f;
    sound->spatialBlend = 1.0f;
    sound->Play();
    // Volume, position and pitch change after Play, so the values checked below can only arrive
    // with the frame's own update.
    AudioListener::volume = 0.0f;
    gate->transform->SetPosition(Vec3(4, 0, 9));
    sound->pitch = 1.25f;
    StepFrames(1);
    const auto& events = Silent().Events();
    // Searched for rather than taken from the front or back, because master volume changes are
    // recorded in the same list. The event's source id then leads to the settings.
    auto play = std::find_if(events.begin(), events.end(), [](const NullAudioEvent& e) { return e.action == NullAudioAction::Play; });
    ASSERT_NE(play, events.end());
    const AudioSourceSettings* pushed = Silent().Settings(play->source);
    ASSERT_NE(pushed, nullptr);
    EXPECT_TRUE(pushed->loop);
    EXPECT_FLOAT_EQ(pushed->volume, 0.5f);
    EXPECT_FLOAT_EQ(pushed->pitch, 1.25f);
    EXPECT_FLOAT_EQ(pushed->spatialBlend, 1.0f);
    EXPECT_EQ(pushed->position, Vec3(4, 0, 9));
    // The global volume travels separately as the master volume. It is not multiplied into the
    // source, which still shows 0.5 above.
    EXPECT_FLOAT_EQ(Silent().MasterVolume(), 0.0f);
}

TEST_F(AudioSystemTest, TheListenerIsPlacedAtTheCameraEveryFrame) {
    AudioSystem::Init(Headless());
    EmptyScene();
    GameObject* camera = GameObject::Create("Main Camera");
    camera->AddComponent<AudioListener>();
    camera->transform->SetPosition(Vec3(1, 2, 3));
    camera->transform->SetEulerAngles(Vec3(0, 90, 0));
    StepFrames(1);
    EXPECT_EQ(Silent().ListenerPosition(), Vec3(1, 2, 3));
    EXPECT_NEAR(Silent().ListenerForward().x, 1.0f, 1e-5f);  // yawed 90 degrees: looking along +x
    EXPECT_NEAR(Silent().ListenerUp().y, 1.0f, 1e-5f);
}

TEST_F(AudioSystemTest, AnOutputThatWillNotOpenLeavesTheGameRunningSilently) {
    AudioSystemOptions options;
    // Headless is not set, so Init really tries this name. No device matches it, so the open fails
    // with or without a sound card.
    options.deviceName = "No Such Sound Card";
    AudioSystem::Init(options);
    EXPECT_STREQ(AudioSystem::Instance().Device().BackendName(), "null");
    EXPECT_TRUE(Log::Contains("could not open output 'No Such Sound Card'"));
    EXPECT_TRUE(Log::Contains("continuing without sound"));
    // The sounds are still there to play, silently.
    EXPECT_TRUE(AudioSystem::Instance().Sounds().Has("click"));
}

TEST_F(AudioSystemTest, AWindowsOutputOpensAtTheSecondFrameAndWhatPlaysByThenStartsOverOnIt) {
    AudioSystemOptions options;
    options.deviceName = "No Such Sound Card";  // the attempt to open it shows in the log
    options.openAfterFirstFrame = true;
    // Init must leave the device alone here; an attempt now would already be in the log when the
    // first frame is checked.
    AudioSystem::Init(options);
    EmptyScene();
    auto* hum = GameObject::Create("Truck")->AddComponent<AudioSource>();
    hum->clip = AudioClip::SynthTone(55.0f, 1.0f)->WithName("hum");
    // Looping keeps the hum playing until the output is opened, so there is something to start
    // over.
    hum->loop = true;
    hum->Play();
    StepFrames(1);
    EXPECT_FALSE(Log::Contains("could not open output 'No Such Sound Card'")) << "the first frame waited for the output";
    StepFrames(1);
    EXPECT_TRUE(Log::Contains("could not open output 'No Such Sound Card'"));
    EXPECT_TRUE(hum->isPlaying());
    // The open failed, so the device in use is a silent one whose events can be read. The clip's
    // name tells its Play from other events.
    const auto& events = Silent().Events();
    EXPECT_TRUE(std::any_of(events.begin(), events.end(), [](const NullAudioEvent& e) {
        return e.action == NullAudioAction::Play && e.clip == "hum";
    })) << "the hum did not start over on the output opened later";
}

TEST_F(AudioSystemTest, AOneShotBeforeTheSecondFrameOpensTheOutputAtOnce) {
    AudioSystemOptions options;
    options.deviceName = "No Such Sound Card";
    options.openAfterFirstFrame = true;
    AudioSystem::Init(options);
    EmptyScene();
    // No frame is stepped before the log check, so the attempt found there comes from the one-shot
    // and not from the second frame.
    AudioSource::PlayClipAtPoint(AudioSystem::Instance().Sounds().Get("crash"), Vec3(0, 0, 5));
    EXPECT_TRUE(Log::Contains("could not open output 'No Such Sound Card'"));
    ASSERT_FALSE(Silent().Events().empty());
    EXPECT_EQ(Silent().Events().back().action, NullAudioAction::OneShot);
    EXPECT_EQ(Silent().Events().back().clip, "crash");
}

TEST_F(AudioSystemTest, TheSoundFolderIsLoadedAndABrokenFileIsNamed) {
    // The process id keeps test runs going on at the same time out of each other's folder.
    fs::path folder = fs::temp_directory_path() / ("dinohaul-sounds-" + std::to_string(getpid()));
    fs::create_directories(folder);
    {
        auto bytes = AudioClip::SynthTone(300.0f, 0.2f)->ToWavBytes();
        // The stream is a temporary, so the file is flushed and closed at the end of the
        // statement, before Init reads it.
        std::ofstream(folder / "horn.wav", std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        std::ofstream(folder / "broken.wav") << "not a wave file at all";
        std::ofstream(folder / "notes.txt") << "ignored";
    }
    auto errors = AudioSystem::Init(Headless(folder.string()));
    // Removed before the first ASSERT, so a failure leaves nothing behind. The lookups below
    // therefore work from clips already in memory.
    fs::remove_all(folder);
    // One error for three files: the text file is neither loaded nor reported, and the broken one
    // does not stop the horn from loading.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("broken.wav: not a RIFF file"), std::string::npos) << errors[0];
    SoundBank& sounds = AudioSystem::Instance().Sounds();
    ASSERT_TRUE(sounds.Has("horn"));
    EXPECT_EQ(sounds.Get("horn")->Name(), "horn");
    EXPECT_FALSE(sounds.Has("broken"));
    EXPECT_FALSE(sounds.Has("notes"));
    for (const std::string& name : SoundBank::BuiltInNames()) EXPECT_TRUE(sounds.Has(name)) << name;

    // An unknown name gives null and a log entry, so callers have to check the result.
    EXPECT_EQ(sounds.Get("trumpet"), nullptr);
    EXPECT_TRUE(Log::Contains("no sound named 'trumpet'"));
}

TEST_F(AudioSystemTest, TheShippedSoundsLoadAndLoopWithoutAClick) {
    auto errors = AudioSystem::Init(Headless(AudioSystem::DefaultSoundFolder()));
    // The part after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(errors.empty()) << errors.front();
    for (const char* name : {"gate", "dino"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(AudioSystem::Instance().Sounds().Has(name));
        AudioClipPtr clip = AudioSystem::Instance().Sounds().Get(name);
        // The loop below uses a frame number as a sample index, which is right only for one
        // channel.
        EXPECT_EQ(clip->Channels(), 1);
        EXPECT_GE(clip->Duration(), 0.5f);
        // They play looping: the seam must be no louder a jump than the sound itself makes.
        int seam = std::abs(clip->Samples().front() - clip->Samples().back());
        int largest = 0;
        double energy = 0;
        for (std::size_t i = 1; i < clip->FrameCount(); ++i) {
            // The 16-bit samples are promoted to int before the subtraction, so even a jump from
            // -32768 to 32767 does not overflow.
            largest = std::max(largest, std::abs(clip->Samples()[i] - clip->Samples()[i - 1]));
            energy += static_cast<double>(clip->Samples()[i]) * clip->Samples()[i];
        }
        EXPECT_LE(seam, largest);
        // 1000 out of 32768 is about 3 percent of full scale.
        EXPECT_GT(std::sqrt(energy / static_cast<double>(clip->FrameCount())), 1000.0);  // clearly audible
    }
}

TEST_F(AudioSystemTest, SourcesHiddenAndShownAgainReplayWhenTheyPlayOnAwake) {
    AudioSystem::Init(Headless());
    EmptyScene();
    GameObject* dino = GameObject::Create("Dino");
    // Hidden first, so the clip is in place before the source is first activated. The test relies
    // on playOnAwake being true by default.
    dino->SetActive(false);
    auto* growl = dino->AddComponent<AudioSource>();
    // No time is stepped in this test, so changes in isPlaying come from SetActive and not from
    // the clip running out.
    growl->clip = AudioClip::SynthTone(80.0f, 5.0f);
    dino->SetActive(true);
    EXPECT_TRUE(growl->isPlaying());
    dino->SetActive(false);
    EXPECT_FALSE(growl->isPlaying());
    dino->SetActive(true);
    EXPECT_TRUE(growl->isPlaying());
    // The flag is looked at on each activation, so clearing it now prevents the next replay.
    growl->playOnAwake = false;
    dino->SetActive(false);
    dino->SetActive(true);
    EXPECT_FALSE(growl->isPlaying());
}

}  // namespace
}  // namespace engine
