// Sound output through OpenAL Soft. Each voice is two OpenAL sources playing in lockstep, a flat
// one (head-relative, no attenuation) and a positional one; the spatial blend crossfades their gains.
// A loopback device mixes only when asked, into memory: for offline rendering and for tests that
// listen to what was really played.
#pragma once
#include <memory>
#include <span>
#include <string>

#include "engine/audio/AudioDevice.h"

namespace engine {

class OpenAlAudioDevice : public AudioDevice {
public:
    /// Opens the named output, or the system default when deviceName is empty. Check IsOpen():
    /// a device that failed to open ignores every call.
    explicit OpenAlAudioDevice(const std::string& deviceName = "");
    /// A device with no sound card behind it; Render mixes the next samples. Check IsOpen().
    static std::unique_ptr<OpenAlAudioDevice> CreateLoopback(int sampleRate = 48000);
    ~OpenAlAudioDevice() override;
    OpenAlAudioDevice(const OpenAlAudioDevice&) = delete;
    OpenAlAudioDevice& operator=(const OpenAlAudioDevice&) = delete;

    bool IsOpen() const;
    /// Why opening failed, empty when open.
    const std::string& OpenError() const;
    /// The output device's name as OpenAL reports it.
    std::string DeviceName() const;

    const char* BackendName() const override { return "openal"; }
    int CreateSource() override;
    void DestroySource(int id) override;
    void SetClip(int id, AudioClipPtr clip) override;
    void SetLoop(int id, bool loop) override;
    void SetVolume(int id, float volume) override;
    void SetPitch(int id, float pitch) override;
    void SetSpatialBlend(int id, float blend) override;
    void SetPosition(int id, const glm::vec3& position) override;
    void SetMinMaxDistance(int id, float minDistance, float maxDistance) override;
    void Play(int id) override;
    void Stop(int id) override;
    void Pause(int id) override;
    bool IsPlaying(int id) const override;
    int PlayOneShot(AudioClipPtr clip, float volume, const glm::vec3& position) override;
    void SetListener(const glm::vec3& position, const glm::vec3& forward, const glm::vec3& up) override;
    void SetMasterVolume(float volume) override;
    float MasterVolume() const override;
    void Update() override;
    int SourceCount() const override;
    const AudioSourceSettings* Settings(int id) const override;

    /// OpenAL buffers currently uploaded, one per clip in use.
    int BufferCount() const;

    bool IsLoopback() const;
    /// Loopback only: mixes the next size/2 frames as float stereo (left first), -1..1 full scale.
    /// False (and nothing written) on a device that plays to a sound card.
    bool Render(std::span<float> interleavedStereo);

private:
    struct Loopback {};
    OpenAlAudioDevice(Loopback, int sampleRate);
    void OpenContext(const std::string& label, const int* attributes);

    struct State;
    std::unique_ptr<State> state;
};

}  // namespace engine
