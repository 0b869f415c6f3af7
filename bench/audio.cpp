// Cost of the audio system's per-frame hand-over with 32 playing sources, each moved every frame
// (a busy level: trucks, gates, dinosaurs), on the silent output and on OpenAL Soft's mixer.
#include <benchmark/benchmark.h>

#include "bench/BenchMain.h"

#include <cmath>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/audio/OpenAlAudioDevice.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"

namespace {

using namespace engine;

constexpr int kSources = 32;

// The pointers belong to components of the scene loaded here, so they are good only until the next
// Engine::Reset.
std::vector<AudioSource*> PlayingScene() {
    Engine::Reset();
    SceneManager::ClearBuild();
    SceneManager::AddToBuild("Bench", [](Scene&) -> SceneBuild { co_return; });
    SceneManager::LoadScene("Bench");
    SceneManager::ProcessLoads();
    AudioClipPtr hum = AudioClip::SynthEngineHum(80.0f);
    std::vector<AudioSource*> sources;
    for (int i = 0; i < kSources; ++i) {
        auto* source = GameObject::Create("Source")->AddComponent<AudioSource>();
        source->playOnAwake = false;
        source->clip = hum;
        // Looping keeps a source from running out during a long run, which would lower the count
        // RunFrames checks at the end.
        source->loop = true;
        source->spatialBlend = 1.0f;
        source->Play();
        sources.push_back(source);
    }
    return sources;
}

void RunFrames(benchmark::State& state) {
    std::vector<AudioSource*> sources = PlayingScene();
    AudioSystem& audio = AudioSystem::Instance();
    float t = 0.0f;
    for (auto _ : state) {
        // Time advances a fixed 1/60 s per iteration, whatever the machine's speed, so each run
        // repeats the same motion.
        t += 1.0f / 60.0f;
        for (int i = 0; i < kSources; ++i) {
            // Sources circle the origin at radius 20, one radian apart: near t = 0, source 0 is at
            // about (0, 0, 20) and source 1 at (16.8, 0, 10.8).
            sources[i]->transform->SetPosition(Vec3(std::sin(t + i) * 20.0f, 0.0f, std::cos(t + i) * 20.0f));
            // Pitch swings between 0.5 and 1.5.
            sources[i]->pitch = 1.0f + 0.5f * std::sin(t * 3.0f + i);
        }
        // Render is called directly, without Engine::Frame, so the timing covers the moves above
        // and this hand-over only.
        audio.Render();
    }
    if (audio.SourceCount() != kSources) state.SkipWithError("sources went missing");
    Engine::Reset();
}

void BM_AudioFrameNullOutput(benchmark::State& state) {
    // The device goes in first, because RunFrames starts its sources on the current audio system.
    AudioSystem::InitWith(std::make_unique<NullAudioDevice>());
    RunFrames(state);
    AudioSystem::Shutdown();
}
BENCHMARK(BM_AudioFrameNullOutput);

// Only the hand-over to OpenAL, not its mixing: the loopback output mixes only when asked.
void BM_AudioFrameOpenAl(benchmark::State& state) {
    auto loopback = OpenAlAudioDevice::CreateLoopback();
    // Checked before the move below empties the pointer; returning here leaves no audio system to
    // shut down.
    if (!loopback->IsOpen()) {
        state.SkipWithError("no OpenAL loopback output");
        return;
    }
    AudioSystem::InitWith(std::move(loopback));
    RunFrames(state);
    AudioSystem::Shutdown();
}
BENCHMARK(BM_AudioFrameOpenAl);

}  // namespace

DINOHAUL_BENCHMARK_MAIN()
