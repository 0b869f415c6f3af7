// The sound output the game talks to: voices addressed by id, one listener, a master volume.
// Plain data in and out, so the component layer can wrap it without this layer knowing about it.
// Positions and directions are in the engine's world frame: +x right, +y up, +z forward.
#pragma once
#include <memory>
#include <string>

#include <glm/vec3.hpp>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSourceSettings.h"

namespace engine {

class AudioDevice {
public:
    virtual ~AudioDevice() = default;

    /// Opens OpenAL's default output (or the named one). If it cannot be opened, logs a warning and
    /// returns a NullAudioDevice so the game runs on, silent.
    static std::unique_ptr<AudioDevice> Create(const std::string& deviceName = "");

    virtual const char* BackendName() const = 0;

    /// Returns a new voice id, or -1 when the output has no voices left.
    virtual int CreateSource() = 0;
    virtual void DestroySource(int id) = 0;
    /// Stops the voice first: a clip cannot be swapped under a playing voice. Null detaches the clip.
    virtual void SetClip(int id, AudioClipPtr clip) = 0;
    virtual void SetLoop(int id, bool loop) = 0;
    virtual void SetVolume(int id, float volume) = 0;  ///< 0..1
    virtual void SetPitch(int id, float pitch) = 0;    ///< playback rate, clamped to 0.01..8
    /// 0 plays the voice as plain 2D sound at full volume wherever it is; 1 places it in the world
    /// with distance attenuation and panning; in between mixes those two renderings linearly.
    virtual void SetSpatialBlend(int id, float blend) = 0;
    virtual void SetPosition(int id, const glm::vec3& position) = 0;  ///< m, world space
    /// Full volume up to minDistance (m); beyond it the level falls as minDistance / distance
    /// until maxDistance (m), past which it stays put.
    virtual void SetMinMaxDistance(int id, float minDistance, float maxDistance) = 0;
    /// Starts from the beginning, or resumes a paused voice.
    virtual void Play(int id) = 0;
    virtual void Stop(int id) = 0;
    virtual void Pause(int id) = 0;
    virtual bool IsPlaying(int id) const = 0;
    /// Fire and forget, fully positional at position (m). The voice is freed by Update once done.
    /// Returns its id (so it can be stopped early) or -1 if it could not start.
    virtual int PlayOneShot(AudioClipPtr clip, float volume, const glm::vec3& position) = 0;

    virtual void SetListener(const glm::vec3& position, const glm::vec3& forward, const glm::vec3& up) = 0;
    /// 0 mutes everything, 1 is normal.
    virtual void SetMasterVolume(float volume) = 0;
    virtual float MasterVolume() const = 0;

    /// Once per frame: frees finished one-shots and clip data no voice uses any more.
    virtual void Update() = 0;

    /// Live voices, one-shots included.
    virtual int SourceCount() const = 0;
    /// What was last asked of a voice (after clamping), or null for an unknown id.
    virtual const AudioSourceSettings* Settings(int id) const = 0;
};

}  // namespace engine
