// The game's own output path, end to end: AudioSystem::Init opens OpenAL Soft's default device,
// which a configuration file turns into its wave-file writer. What the file holds afterwards is
// what a player would have heard. Runs in its own process: OpenAL reads its configuration once.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "tests/audio/SignalMeasure.h"
#include "tests/support/EngineFixture.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr int kRate = 48000;              ///< Hz, as the configuration asks
constexpr std::uintmax_t kFrameBytes = 4;  ///< 16-bit stereo
/// The writer's stdio buffer and mixing period: how far the file may lag behind the mix.
constexpr std::uintmax_t kLagBytes = 16384;

class WaveOutputTest : public testsupport::EngineFixture {
protected:
    static void SetUpTestSuite() {
        folder = fs::temp_directory_path() / ("dinohaul-wave-" + std::to_string(getpid()));
        fs::create_directories(folder);
        wavePath = folder / "out.wav";
        fs::path conf = folder / "alsoft.conf";
        std::ofstream(conf) << "[general]\ndrivers = wave\nchannels = stereo\nsample-type = int16\n"
                            << "frequency = " << kRate << "\nhrtf = false\n[wave]\nfile = " << wavePath.string() << "\n";
        setenv("ALSOFT_CONF", conf.c_str(), 1);
        setenv("ALSOFT_DRIVERS", "wave", 1);
    }
    static void TearDownTestSuite() {
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
    void TearDown() override {
        EngineFixture::TearDown();
        AudioSystem::Shutdown();
    }

    static std::uintmax_t FileBytes() {
        std::error_code ec;
        auto size = fs::file_size(wavePath, ec);
        return ec ? 0 : size;
    }
    /// Runs the game on real time until the writer has put that many bytes on disk. The writer
    /// mixes in real time, so this waits; the deadline only guards against a writer that died.
    static bool RunUntilFileHas(std::uintmax_t bytes) {
        auto deadline = std::chrono::steady_clock::now() + 30s;
        auto last = std::chrono::steady_clock::now();
        while (FileBytes() < bytes) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(10ms);
            auto now = std::chrono::steady_clock::now();
            Engine::Frame(std::chrono::duration<double>(now - last).count());
            last = now;
        }
        return true;
    }
    static std::vector<float> Channel(const AudioClip& clip, int channel, std::size_t firstFrame, std::size_t endFrame) {
        std::vector<float> out;
        for (std::size_t f = firstFrame; f < std::min(endFrame, clip.FrameCount()); ++f)
            out.push_back(static_cast<float>(clip.Sample(f, channel)) / 32768.0f);
        return out;
    }

    static inline fs::path folder;
    static inline fs::path wavePath;
};

TEST_F(WaveOutputTest, APlacedToneIsWrittenToTheRightChannelAndStopsWhenStopped) {
    std::vector<std::string> errors = AudioSystem::Init({});
    EXPECT_TRUE(errors.empty());
    ASSERT_STREQ(AudioSystem::Instance().Device().BackendName(), "openal")
        << "OpenAL Soft's wave writer did not open; is the wave backend built in?";
    EmptyScene();
    GameObject::Create("Main Camera")->AddComponent<AudioListener>();
    GameObject* gate = GameObject::Create("Gate");
    gate->transform->SetPosition(Vec3(3, 0, 0));
    auto* sound = gate->AddComponent<AudioSource>();
    sound->playOnAwake = false;
    sound->clip = AudioClip::SynthTone(440.0f, 10.0f);
    sound->spatialBlend = 1.0f;
    sound->Play();
    std::uintmax_t atPlay = FileBytes();
    ASSERT_TRUE(RunUntilFileHas(atPlay + kLagBytes + kFrameBytes * kRate / 2)) << "the wave writer stopped writing";

    sound->Stop();
    std::uintmax_t atStop = FileBytes();
    ASSERT_TRUE(RunUntilFileHas(atStop + kLagBytes + kFrameBytes * kRate * 3 / 10));
    AudioSystem::Shutdown();  // closes the device, which completes the file's header

    AudioClipResult written = AudioClip::FromWavFile(wavePath.string());
    ASSERT_TRUE(written.Ok()) << written.error;
    EXPECT_EQ(written.clip->SampleRate(), kRate);
    ASSERT_EQ(written.clip->Channels(), 2);

    // Between Play and Stop: 440 Hz, on the right only (the gate stands to the listener's right).
    std::size_t playFrame = (atPlay + kLagBytes) / kFrameBytes;
    std::size_t stopFrame = atStop / kFrameBytes;
    ASSERT_GT(stopFrame, playFrame + kRate / 4);
    auto left = Channel(*written.clip, 0, playFrame, stopFrame);
    auto right = Channel(*written.clip, 1, playFrame, stopFrame);
    double level = audiotest::ToneLevel(right, 440.0, kRate);
    EXPECT_GT(level, 0.1);
    EXPECT_LT(audiotest::ToneLevel(right, 660.0, kRate), 0.01 * level);
    EXPECT_LT(audiotest::Rms(left), 0.01 * audiotest::Rms(right));

    // After Stop (and the writer's lag): silence to the end.
    std::size_t silentFrame = (atStop + kLagBytes) / kFrameBytes;
    auto after = Channel(*written.clip, 1, silentFrame, written.clip->FrameCount());
    ASSERT_GT(after.size(), static_cast<std::size_t>(kRate / 10));
    EXPECT_LT(audiotest::Rms(after), 1e-4);
}

TEST_F(WaveOutputTest, GlobalMuteWritesSilence) {
    AudioSystem::Init({});
    ASSERT_STREQ(AudioSystem::Instance().Device().BackendName(), "openal");
    EmptyScene();
    AudioListener::volume = 0.0f;
    auto* music = GameObject::Create("Music")->AddComponent<AudioSource>();
    music->playOnAwake = false;
    music->clip = AudioClip::SynthTone(440.0f, 10.0f);
    music->Play();
    std::uintmax_t atPlay = FileBytes();
    ASSERT_TRUE(RunUntilFileHas(atPlay + kLagBytes + kFrameBytes * kRate / 2));
    EXPECT_TRUE(music->isPlaying());
    AudioSystem::Shutdown();
    AudioListener::volume = 1.0f;

    AudioClipResult written = AudioClip::FromWavFile(wavePath.string());
    ASSERT_TRUE(written.Ok()) << written.error;
    auto all = Channel(*written.clip, 0, 0, written.clip->FrameCount());
    ASSERT_GT(all.size(), static_cast<std::size_t>(kRate / 2));
    EXPECT_LT(audiotest::Rms(all), 1e-4);
}

}  // namespace
}  // namespace engine
