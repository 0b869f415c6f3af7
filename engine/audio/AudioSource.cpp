// AudioSource: the component side of a voice.
#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

namespace engine {

// Connects a game object's sound fields to one voice on the current output. Awake registers the
// source, Play creates the voice on first use, and Sync then sends the fields that differ from the
// copy in pushed. A voice of -1 means none exists, which Sync, Stop, Pause and isPlaying all check
// first. Release ends the link from OnDestroy or from here, whichever comes first, and its
// registered check makes the second call do nothing.
AudioSource::~AudioSource() { Release(); }

void AudioSource::Awake() {
    AudioSystem::Instance().Register(this);
    registered = true;
}

void AudioSource::OnEnable() {
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() { Release(); }

void AudioSource::Release() {
    if (!registered) return;
    AudioSystem& system = AudioSystem::Instance();
    if (voice >= 0) system.Device().DestroySource(voice);
    voice = -1;
    system.Unregister(this);
    registered = false;
}

// Only forgets the id and does not destroy the voice, because UseDevice calls this just before it
// drops the device that owns it.
void AudioSource::ForgetVoice() {
    voice = -1;
    pushed = AudioSourceSettings{};
    pushedTransform = 0;
}

void AudioSource::Sync(AudioDevice& device, bool force) {
    if (voice < 0) return;
    if (force || clip != pushed.clip) device.SetClip(voice, clip);
    if (force || loop != pushed.loop) device.SetLoop(voice, loop);
    // The product is compared, so a change of mixer gain alone also reaches the output: volume 0.8
    // with gain 0.5 sends 0.4.
    const float heard = volume * AudioMixer::Gain(group);
    if (force || heard != pushed.volume) device.SetVolume(voice, heard);
    if (force || pitch != pushed.pitch) device.SetPitch(voice, pitch);
    if (force || spatialBlend != pushed.spatialBlend) device.SetSpatialBlend(voice, spatialBlend);
    if (force || minDistance != pushed.minDistance || maxDistance != pushed.maxDistance)
        device.SetMinMaxDistance(voice, minDistance, maxDistance);
    // Raw values are kept, not the output's clamped ones, so an out-of-range field is not re-sent
    // every frame.
    pushed.clip = clip;
    pushed.loop = loop;
    pushed.volume = heard;
    pushed.pitch = pitch;
    pushed.spatialBlend = spatialBlend;
    pushed.minDistance = minDistance;
    pushed.maxDistance = maxDistance;
    unsigned long long version = transform->Version();
    if (force || version != pushedTransform) {
        device.SetPosition(voice, transform->Position());
        pushedTransform = version;
    }
}

void AudioSource::Play() {
    if (!isActiveAndEnabled()) {
        Log::Warning("Audio: the audio source on '" + (gameObject ? gameObject->name : std::string("?")) +
                     "' is disabled and cannot play");
        return;
    }
    if (!clip) {
        Log::Warning("Audio: the audio source on '" + gameObject->name + "' has no clip to play");
        return;
    }
    AudioSystem& system = AudioSystem::Instance();
    AudioDevice& device = system.Device();
    // A global mute set this frame must already hold for the first samples of this sound.
    system.ApplyVolume();
    // A new voice starts with the device's defaults, which pushed does not describe, so its first
    // Sync is forced. A reused voice gets just the changes.
    bool fresh = voice < 0;
    if (fresh) {
        voice = device.CreateSource();
        if (voice < 0) return;  // the output logged that it has no voices left
    }
    Sync(device, fresh);
    device.Play(voice);
}

void AudioSource::Stop() {
    if (voice >= 0) AudioSystem::Instance().Device().Stop(voice);
}

void AudioSource::Pause() {
    if (voice >= 0) AudioSystem::Instance().Device().Pause(voice);
}

bool AudioSource::isPlaying() const { return voice >= 0 && AudioSystem::Instance().Device().IsPlaying(voice); }

void AudioSource::PlayClipAtPoint(const AudioClipPtr& clip, const Vec3& position, float volume) {
    AudioSystem& system = AudioSystem::Instance();
    system.OpenPendingOutput();  // a one-shot cannot start over on an output opened later
    system.ApplyVolume();
    // Device() is read only here because opening the pending output replaces the device.
    system.Device().PlayOneShot(clip, volume * AudioMixer::effects, position);
}

}  // namespace engine
