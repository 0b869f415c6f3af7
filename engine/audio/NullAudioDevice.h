// Silent output for headless runs and machines without sound: accepts every call, plays nothing,
// records what was asked and keeps time the way a real voice would, so game logic behaves the same.
#pragma once
#include <deque>
#include <functional>
#include <unordered_map>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/NullAudioEvent.h"

namespace engine {

class NullAudioDevice : public AudioDevice {
public:
    /// Seconds from any fixed origin; the default is the steady clock. Tests pass a fake one.
    using Clock = std::function<double()>;
    static constexpr std::size_t kMaxEvents = 10000;

    explicit NullAudioDevice(Clock clock = {});

    const char* BackendName() const override { return "null"; }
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
    float MasterVolume() const override { return masterVolume; }
    void Update() override;
    int SourceCount() const override { return static_cast<int>(voices.size()); }
    const AudioSourceSettings* Settings(int id) const override;

    /// Requests in order, oldest dropped past kMaxEvents so a long headless run stays small.
    const std::deque<NullAudioEvent>& Events() const { return events; }
    void ClearEvents() { events.clear(); }
    /// Seconds into the clip where the voice would be now (wrapped for a looping voice).
    double PlaybackPosition(int id) const;
    const glm::vec3& ListenerPosition() const { return listenerPosition; }
    const glm::vec3& ListenerForward() const { return listenerForward; }
    const glm::vec3& ListenerUp() const { return listenerUp; }

private:
    enum class State { Initial, Playing, Paused, Stopped };
    struct Voice {
        AudioSourceSettings settings;
        State state = State::Initial;
        double offset = 0.0;  ///< s into the clip at clock time since
        double since = 0.0;   ///< s, clock time offset was taken
    };

    Voice* Find(int id, const char* call);
    const Voice* Find(int id) const;
    double Position(const Voice& voice, double now) const;
    bool Finished(const Voice& voice, double now) const;
    /// Folds elapsed play time into offset, so a pitch or loop change only affects what follows.
    void Settle(Voice& voice, double now);
    void Record(NullAudioAction action, int id, const Voice* voice, float value);

    Clock clock;
    std::unordered_map<int, Voice> voices;
    std::deque<NullAudioEvent> events;
    int nextId = 1;
    float masterVolume = 1.0f;
    glm::vec3 listenerPosition{0.0f};
    glm::vec3 listenerForward{0.0f, 0.0f, 1.0f};
    glm::vec3 listenerUp{0.0f, 1.0f, 0.0f};
};

}  // namespace engine
