// Sources in a scene, heard through OpenAL Soft's mixer: a tone is heard at its pitch, silence
// is really silent, stopping and looping do what a player hears, and placed sounds pan and fade.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/core/GameObject.h"
#include "tests/audio/LoopbackFixture.h"

namespace engine {
namespace {

using audiotest::Heard;
using audiotest::kSilence;

class AudioSourcePlaybackTest : public audiotest::LoopbackFixture {
protected:
    /// The player's ears: a camera at the origin looking down +z, right is +x.
    GameObject* Camera() {
        GameObject* camera = GameObject::Create("Main Camera");
        camera->AddComponent<AudioListener>();
        return camera;
    }
    /// A source that waits for Play.
    AudioSource* Speaker(AudioClipPtr clip, Vec3 position = Vec3(0), float blend = 0.0f, const std::string& name = "Speaker") {
        GameObject* object = GameObject::Create(name);
        object->transform->SetPosition(position);
        auto* source = object->AddComponent<AudioSource>();
        source->playOnAwake = false;
        source->clip = std::move(clip);
        source->spatialBlend = blend;
        return source;
    }
    static AudioClipPtr Tone(float hz, float seconds = 2.0f) { return AudioClip::SynthTone(hz, seconds); }
};

TEST_F(AudioSourcePlaybackTest, APlayingToneIsHeardAtItsFrequencyAndNoOther) {
    Camera();
    for (float hz : {220.0f, 440.0f, 1000.0f}) {
        SCOPED_TRACE(hz);
        AudioSource* source = Speaker(Tone(hz));
        source->Play();
        EXPECT_TRUE(source->isPlaying());
        Heard heard = Listen(0.25).Tail(0.2);
        EXPECT_GT(heard.Tone(hz), 0.2);
        EXPECT_LT(heard.Tone(hz * 1.5), 0.01 * heard.Tone(hz));
        EXPECT_LT(heard.Tone(hz * 0.5), 0.01 * heard.Tone(hz));
        Destroy(source->gameObject);
        Listen(0.05);
    }
}

TEST_F(AudioSourcePlaybackTest, PitchRaisesTheToneAsTheTrucksRevsWill) {
    Camera();
    AudioSource* engineSound = Speaker(Tone(440.0f));
    engineSound->loop = true;
    engineSound->Play();
    Heard idle = Listen(0.2).Tail(0.15);
    EXPECT_GT(idle.Tone(440.0), 0.2);

    // Revs up while it plays: the change is picked up on the next frame, no new Play needed.
    engineSound->pitch = 2.0f;
    Heard revving = Listen(0.2).Tail(0.15);
    EXPECT_GT(revving.Tone(880.0), 0.2);
    EXPECT_LT(revving.Tone(440.0), 0.01 * revving.Tone(880.0));
}

TEST_F(AudioSourcePlaybackTest, TheBuiltInEngineLoopFollowsPitchWithoutAGap) {
    Camera();
    AudioSystem::Instance().Sounds().AddBuiltInSounds();
    AudioSource* engineSound = Speaker(AudioSystem::Instance().Sounds().Get("engine"));
    engineSound->loop = true;
    engineSound->Play();
    // The loop is half a second of a 56 Hz drone; three seconds later it still drones at 56 Hz.
    Heard idle = Listen(3.0).Tail(0.5);
    EXPECT_GT(idle.Tone(56.0), 0.05);
    engineSound->pitch = 1.5f;
    Heard revving = Listen(0.6).Tail(0.5);
    EXPECT_GT(revving.Tone(84.0), 0.05);
    EXPECT_LT(revving.Tone(56.0), 0.2 * revving.Tone(84.0));
}

struct SilenceCase {
    const char* name;
    std::function<void(AudioSource&)> silence;
};

TEST_F(AudioSourcePlaybackTest, EachWayOfSilencingASourceIsHeardAsSilence) {
    Camera();
    const SilenceCase cases[] = {
        {"volume 0", [](AudioSource& s) { s.volume = 0.0f; }},
        {"global mute", [](AudioSource&) { AudioListener::volume = 0.0f; }},
        {"Stop", [](AudioSource& s) { s.Stop(); }},
        {"Pause", [](AudioSource& s) { s.Pause(); }},
        {"object hidden", [](AudioSource& s) { s.gameObject->SetActive(false); }},
        {"source disabled", [](AudioSource& s) { s.SetEnabled(false); }},
        {"object destroyed", [](AudioSource& s) { Destroy(s.gameObject); }},
    };
    for (const SilenceCase& c : cases) {
        SCOPED_TRACE(c.name);
        AudioSource* source = Speaker(Tone(440.0f, 5.0f));
        // The object may be destroyed by the case; the handle says so where the pointer cannot.
        Ref<GameObject> object = source->gameObject;
        source->loop = true;
        source->Play();
        // Loud first, so the silence below is the case's doing and not a source that never played.
        EXPECT_GT(Listen(0.1).Tone(440.0), 0.2);
        c.silence(*source);
        // One frame lets the mixer fade out the last samples instead of clicking.
        Listen(1.0 / 60.0);
        EXPECT_LT(Listen(0.2).Loudness(), kSilence);
        AudioListener::volume = 1.0f;
        if (object && !object->IsDestroyPending()) Destroy(object.Get());
        Listen(0.05);
    }
}

TEST_F(AudioSourcePlaybackTest, GlobalVolumeMutesEverySourceAndUnmutingBringsThemBack) {
    Camera();
    AudioSource* music = Speaker(Tone(440.0f, 5.0f), Vec3(0), 0.0f, "Music");
    AudioSource* gate = Speaker(Tone(660.0f, 5.0f), Vec3(3, 0, 4), 1.0f, "Gate");
    music->Play();
    gate->Play();
    Heard on = Listen(0.2);
    EXPECT_GT(on.Tone(440.0), 0.1);
    EXPECT_GT(on.Tone(660.0), 0.05);

    AudioListener::volume = 0.0f;
    Listen(1.0 / 60.0);
    EXPECT_LT(Listen(0.2).Loudness(), kSilence);
    // Muted, the sources go on playing: the game's own state is untouched.
    EXPECT_TRUE(music->isPlaying());
    EXPECT_TRUE(gate->isPlaying());

    AudioListener::volume = 1.0f;
    Heard back = Listen(0.2).Tail(0.15);
    EXPECT_NEAR(back.Tone(440.0), on.Tone(440.0), 0.1 * on.Tone(440.0));
}

TEST_F(AudioSourcePlaybackTest, HalfVolumeIsHalfAsLoud) {
    Camera();
    AudioSource* source = Speaker(Tone(440.0f, 5.0f));
    source->Play();
    double full = Listen(0.2).Tail(0.15).Tone(440.0);
    source->volume = 0.5f;
    double half = Listen(0.2).Tail(0.15).Tone(440.0);
    EXPECT_NEAR(half / full, 0.5, 0.03);
}

TEST_F(AudioSourcePlaybackTest, AClipThatDoesNotLoopEndsAndOneThatLoopsKeepsGoing) {
    Camera();
    AudioSource* once = Speaker(Tone(440.0f, 0.1f), Vec3(0), 0.0f, "Once");
    AudioSource* looping = Speaker(Tone(660.0f, 0.1f), Vec3(0), 0.0f, "Looping");
    looping->loop = true;
    once->Play();
    looping->Play();

    Heard later = Listen(1.0).Tail(0.3);
    EXPECT_FALSE(once->isPlaying());
    EXPECT_TRUE(looping->isPlaying());
    EXPECT_LT(later.Tone(440.0), 0.005);
    EXPECT_GT(later.Tone(660.0), 0.2);

    // Looping switched off while it plays: the current pass finishes, then it falls silent.
    looping->loop = false;
    Listen(0.2);
    EXPECT_FALSE(looping->isPlaying());
    EXPECT_LT(Listen(0.2).Loudness(), kSilence);
}

TEST_F(AudioSourcePlaybackTest, PlayAgainStartsTheClipOver) {
    Camera();
    // 0.3 s of tone: replayed every 0.2 s it never reaches its end, so it never falls silent.
    AudioSource* source = Speaker(Tone(440.0f, 0.3f));
    source->Play();
    for (int i = 0; i < 5; ++i) {
        Heard heard = Listen(0.2);
        EXPECT_GT(heard.Tail(0.05).Tone(440.0), 0.2) << "replay " << i;
        source->Play();
    }
}

constexpr double kNoLimit = std::numeric_limits<double>::infinity();

struct PanCase {
    float blend;
    float x;          ///< m, where the source stands; the listener is at the origin facing +z
    double minRatio;  ///< right over left at least this much...
    double maxRatio;  ///< ...and at most this much
};

TEST_F(AudioSourcePlaybackTest, SpatialBlendPlacesTheSoundLeftOrRight) {
    Camera();
    const PanCase cases[] = {
        {1.0f, 4.0f, 20.0, kNoLimit},  // fully placed on the right: right channel only
        {1.0f, -4.0f, 0.0, 0.05},     // on the left: left channel only
        {0.0f, 4.0f, 0.99, 1.01},     // plain 2D: the same in both ears wherever it stands
        {0.0f, -4.0f, 0.99, 1.01},
        {0.5f, 4.0f, 1.1, 20.0},      // half way: leaning right, still in both ears
        {0.5f, -4.0f, 0.05, 0.9},
    };
    for (const PanCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "blend " << c.blend << " at x " << c.x);
        AudioSource* source = Speaker(Tone(440.0f, 5.0f), Vec3(c.x, 0, 0), c.blend);
        source->Play();
        Heard heard = Listen(0.2).Tail(0.15);
        EXPECT_GT(heard.Loudness(), 0.05);
        double ratio = heard.RightRms() / std::max(heard.LeftRms(), 1e-12);
        EXPECT_GE(ratio, c.minRatio);
        EXPECT_LE(ratio, c.maxRatio);
        Destroy(source->gameObject);
        Listen(0.05);
    }
}

TEST_F(AudioSourcePlaybackTest, TheListenerTurnsAndMovesWithTheCamera) {
    GameObject* camera = Camera();
    AudioSource* source = Speaker(Tone(440.0f, 10.0f), Vec3(10, 0, 0), 1.0f);
    source->Play();
    Heard facingForward = Listen(0.2).Tail(0.15);
    EXPECT_GT(facingForward.RightRms(), 20 * facingForward.LeftRms());

    // Turned round, the camera has the source on its left.
    camera->transform->SetEulerAngles(Vec3(0, 180, 0));
    Heard turned = Listen(0.2).Tail(0.15);
    EXPECT_GT(turned.LeftRms(), 20 * turned.RightRms());

    // Walking up to it makes it louder.
    camera->transform->SetPosition(Vec3(8, 0, 0));
    Heard near = Listen(0.2).Tail(0.15);
    EXPECT_GT(near.Loudness(), 3 * turned.Loudness());
}

TEST_F(AudioSourcePlaybackTest, APlacedSoundMovesWithItsObject) {
    Camera();
    AudioSource* source = Speaker(Tone(440.0f, 10.0f), Vec3(2, 0, 0), 1.0f);
    source->loop = true;
    source->Play();
    Heard near = Listen(0.2).Tail(0.15);
    source->transform->SetPosition(Vec3(-20, 0, 0));
    Heard far = Listen(0.2).Tail(0.15);
    // Inverse distance from 1 m on: 2 m is ten times as loud as 20 m.
    EXPECT_NEAR(near.RightRms() / far.LeftRms(), 10.0, 1.0);
    EXPECT_LT(far.RightRms(), 0.05 * far.LeftRms());
}

TEST_F(AudioSourcePlaybackTest, TheMostRecentlyEnabledListenerHears) {
    GameObject* chase = Camera();
    GameObject* driver = GameObject::Create("DriverCam");
    driver->transform->SetEulerAngles(Vec3(0, 180, 0));
    driver->AddComponent<AudioListener>();
    AudioSource* source = Speaker(Tone(440.0f, 10.0f), Vec3(5, 0, 0), 1.0f);
    source->Play();
    Heard fromDriver = Listen(0.2).Tail(0.15);
    EXPECT_GT(fromDriver.LeftRms(), 20 * fromDriver.RightRms());

    // Back to the chase view: the driver's camera object is hidden.
    driver->SetActive(false);
    Heard fromChase = Listen(0.2).Tail(0.15);
    EXPECT_GT(fromChase.RightRms(), 20 * fromChase.LeftRms());
    EXPECT_EQ(AudioSystem::Instance().ActiveListener(), chase->GetComponent<AudioListener>());
}

TEST_F(AudioSourcePlaybackTest, WithoutAListenerTheFallbackTransformHears) {
    GameObject* camera = GameObject::Create("Camera without listener");
    camera->transform->SetEulerAngles(Vec3(0, 180, 0));
    AudioSystem::Instance().SetListenerFallback([camera] { return camera->transform; });
    AudioSource* source = Speaker(Tone(440.0f, 10.0f), Vec3(5, 0, 0), 1.0f);
    source->Play();
    Heard heard = Listen(0.2).Tail(0.15);
    AudioSystem::Instance().SetListenerFallback({});
    EXPECT_GT(heard.LeftRms(), 20 * heard.RightRms());
}

TEST_F(AudioSourcePlaybackTest, PlayOnAwakeStartsTheSoundWhenTheSceneStarts) {
    AudioClipPtr tone = Tone(440.0f, 10.0f);
    SceneManager::AddToBuild("Gate scene", [tone](Scene& scene) -> SceneBuild {
        GameObject* gate = scene.CreateObject("Gate");
        auto* sound = gate->AddComponent<AudioSource>();
        sound->clip = tone;
        sound->loop = true;
        sound->volume = 0.5f;
        co_return;
    });
    SceneManager::LoadScene("Gate scene");
    Heard heard = Listen(0.2).Tail(0.15);
    EXPECT_NEAR(heard.Tone(440.0), 0.5 * 0.8 * std::sqrt(0.5), 0.05);  // half of the 0.8 tone, centred
    ASSERT_NE(GameObject::Find("Gate"), nullptr);
    EXPECT_TRUE(GameObject::Find("Gate")->GetComponent<AudioSource>()->isPlaying());
}

TEST_F(AudioSourcePlaybackTest, ASourceWithoutAClipOrDisabledDoesNotPlayAndSaysWhy) {
    AudioSource* empty = Speaker(nullptr, Vec3(0), 0.0f, "Empty");
    empty->Play();
    EXPECT_FALSE(empty->isPlaying());
    EXPECT_TRUE(Log::Contains("'Empty' has no clip"));

    AudioSource* hidden = Speaker(Tone(440.0f), Vec3(0), 0.0f, "Hidden");
    hidden->gameObject->SetActive(false);
    hidden->Play();
    EXPECT_FALSE(hidden->isPlaying());
    EXPECT_TRUE(Log::Contains("'Hidden' is disabled"));
    EXPECT_LT(Listen(0.1).Loudness(), kSilence);
}

TEST_F(AudioSourcePlaybackTest, VoicesAreGivenBackWhenSourcesAndOneShotsAreDone) {
    Camera();
    AudioSource* source = Speaker(Tone(440.0f), Vec3(0), 0.0f);
    source->Play();
    AudioSource::PlayClipAtPoint(Tone(880.0f, 0.2f), Vec3(0, 0, 2));
    Heard both = Listen(0.1);
    EXPECT_GT(both.Tone(880.0), 0.1);
    EXPECT_EQ(output->SourceCount(), 2);

    Listen(0.3);  // the one-shot has ended and is freed
    EXPECT_EQ(output->SourceCount(), 1);
    Destroy(source->gameObject);
    Listen(2.0 / 60.0);
    EXPECT_EQ(output->SourceCount(), 0);
    EXPECT_EQ(AudioSystem::Instance().SourceCount(), 0u);
    // The clips' data is let go once nothing plays them.
    EXPECT_EQ(output->BufferCount(), 0);
}

TEST_F(AudioSourcePlaybackTest, ASoundStartedBeforeTheOutputOpenedIsHeardOnceItOpens) {
    Camera();
    AudioSystem::InitWith(std::make_unique<NullAudioDevice>());
    AudioSource* source = Speaker(Tone(440.0f, 10.0f));
    source->loop = true;
    source->Play();
    EXPECT_TRUE(source->isPlaying());

    auto loopback = OpenAlAudioDevice::CreateLoopback(kRate);
    output = loopback.get();
    AudioSystem::InitWith(std::move(loopback));
    EXPECT_TRUE(source->isPlaying());
    EXPECT_GT(Listen(0.2).Tone(440.0), 0.2);
}

}  // namespace
}  // namespace engine
