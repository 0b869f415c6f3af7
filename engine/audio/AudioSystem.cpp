// The audio system: output choice, per-frame hand-over to the output, the listener.
#include "engine/audio/AudioSystem.h"

#include <algorithm>
#include <utility>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace engine {
namespace {

/// The null device keeps time by the frame loop's real-time clock, so a headless run that steps
/// faster than real time still hears its clips end when the game expects them to.
std::unique_ptr<AudioDevice> MakeNullDevice() {
    return std::make_unique<NullAudioDevice>([] { return Time::realtimeSinceStartup; });
}

}  // namespace

AudioSystem::AudioSystem() : device(MakeNullDevice()) {}

std::string AudioSystem::DefaultSoundFolder() { return std::string(DINOHAUL_ASSET_DIR) + "/sounds"; }

AudioSystem& AudioSystem::Instance() {
    static AudioSystem* system = [] {
        // Never destroyed: sources may outlive main's locals, and OpenAL must not be torn down
        // from a static destructor after the library itself has gone.
        auto* s = new AudioSystem();
        Engine::AddSystem(s);
        return s;
    }();
    return *system;
}

std::vector<std::string> AudioSystem::Init(const AudioSystemOptions& options) {
    AudioSystem& system = Instance();
    system.pendingOutput.reset();
    if (options.headless) system.UseDevice(MakeNullDevice());
    else if (options.openAfterFirstFrame) {
        system.UseDevice(MakeNullDevice());
        system.pendingOutput = options.deviceName;
        system.framesWithoutOutput = 0;
    } else system.UseDevice(AudioDevice::Create(options.deviceName));
    system.sounds.AddBuiltInSounds();
    std::vector<std::string> errors;
    if (!options.soundFolder.empty()) errors = system.sounds.LoadFolder(options.soundFolder);
    for (const std::string& error : errors) Log::Warning("Audio: " + error + "; that sound stays silent");
    return errors;
}

void AudioSystem::InitWith(std::unique_ptr<AudioDevice> next) {
    Instance().pendingOutput.reset();
    Instance().UseDevice(next ? std::move(next) : MakeNullDevice());
}

void AudioSystem::OpenPendingOutput() {
    if (!pendingOutput) return;
    const std::string name = *std::exchange(pendingOutput, std::nullopt);
    UseDevice(AudioDevice::Create(name));
}

void AudioSystem::Shutdown() {
    AudioSystem& system = Instance();
    system.pendingOutput.reset();
    system.UseDevice(MakeNullDevice());
    system.sounds.Clear();
}

void AudioSystem::UseDevice(std::unique_ptr<AudioDevice> next) {
    // Voices belong to the old output. Sources that were playing start over on the new one.
    std::vector<AudioSource*> wasPlaying;
    for (AudioSource* source : sources)
        if (source->isPlaying()) wasPlaying.push_back(source);
    for (AudioSource* source : sources) source->ForgetVoice();
    device.reset();
    device = std::move(next);
    appliedVolume = -1.0f;
    ApplyVolume();
    PlaceListener();
    for (AudioSource* source : wasPlaying) source->Play();
}

void AudioSystem::SetListenerFallback(std::function<const Transform*()> fallback) { listenerFallback = std::move(fallback); }

AudioListener* AudioSystem::ActiveListener() const { return listeners.empty() ? nullptr : listeners.back(); }

void AudioSystem::ApplyVolume() {
    const float volume = AudioListener::volume * AudioMixer::master;
    if (volume == appliedVolume) return;
    device->SetMasterVolume(volume);
    appliedVolume = volume;
}

void AudioSystem::PlaceListener() {
    const Transform* from = nullptr;
    if (AudioListener* listener = ActiveListener()) from = listener->transform;
    else if (listenerFallback) from = listenerFallback();
    if (!from) return;
    device->SetListener(from->Position(), from->Forward(), from->Up());
}

void AudioSystem::Render() {
    if (pendingOutput && ++framesWithoutOutput > 1) OpenPendingOutput();
    ApplyVolume();
    PlaceListener();
    for (AudioSource* source : sources)
        if (source->isActiveAndEnabled()) source->Sync(*device, false);
    device->Update();
}

void AudioSystem::Register(AudioSource* source) {
    if (std::find(sources.begin(), sources.end(), source) == sources.end()) sources.push_back(source);
}

void AudioSystem::Unregister(AudioSource* source) { std::erase(sources, source); }

void AudioSystem::ListenerEnabled(AudioListener* listener) {
    std::erase(listeners, listener);
    listeners.push_back(listener);
    if (listeners.size() == 2) {
        Log::Warning("Audio: more than one audio listener is enabled; '" + listener->gameObject->name + "' hears");
    }
}

void AudioSystem::ListenerDisabled(AudioListener* listener) { std::erase(listeners, listener); }

}  // namespace engine
