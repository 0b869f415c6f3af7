// Headless audio: bookkeeping and simulated playback time, no sound.
#include "engine/audio/NullAudioDevice.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "engine/core/Log.h"

namespace engine {

// Simulates playback without sound by keeping, for each voice, an offset into its clip and the
// clock time at which that offset was true. Position works out the present place from the two, and
// Settle stores it and stops a voice that has run out. Calls that change speed, looping or pausing
// settle first, so past time is counted under the old settings. Requests such as Play and Stop
// also go to a bounded event list, and Update settles playing voices and frees finished one-shots.
NullAudioDevice::NullAudioDevice(Clock clock_) : clock(std::move(clock_)) {
    if (!clock) {
        clock = [] {
            return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
        };
    }
}

NullAudioDevice::Voice* NullAudioDevice::Find(int id, const char* call) {
    auto it = voices.find(id);
    if (it == voices.end()) {
        Log::Warning(Str("Audio: ", call, " on unknown source ", id));
        return nullptr;
    }
    return &it->second;
}

const NullAudioDevice::Voice* NullAudioDevice::Find(int id) const {
    auto it = voices.find(id);
    return it == voices.end() ? nullptr : &it->second;
}

// With offset 1.0, since 10.0 and pitch 2, a clock of 10.5 gives 1.0 + 0.5 * 2 = 2.0 s; a looping
// 1.5 s clip wraps that to 0.5 s. Paused and stopped voices return their stored offset.
double NullAudioDevice::Position(const Voice& voice, double now) const {
    double position = voice.offset;
    // A clock that was reset (tests restart engine time) must not run a voice backwards.
    if (voice.state == State::Playing) position += std::max(0.0, now - voice.since) * voice.settings.pitch;
    double length = voice.settings.clip ? voice.settings.clip->Duration() : 0.0;
    // The length check keeps fmod from dividing by zero, which would give NaN.
    if (voice.settings.loop && length > 0.0) position = std::fmod(position, length);
    return position;
}

// A voice without a clip counts as finished and a looping one does not. An unlooped clip of zero
// length is finished at once, as 0 >= 0.
bool NullAudioDevice::Finished(const Voice& voice, double now) const {
    if (!voice.settings.clip) return true;
    if (voice.settings.loop) return false;
    return Position(voice, now) >= voice.settings.clip->Duration();
}

void NullAudioDevice::Settle(Voice& voice, double now) {
    // The offset has to be computed before since moves, or the elapsed time would be lost.
    // Finished then sees no further elapsed time and judges the new offset alone.
    voice.offset = Position(voice, now);
    voice.since = now;
    if (voice.state == State::Playing && Finished(voice, now)) {
        voice.state = State::Stopped;
        voice.offset = 0.0;
    }
}

void NullAudioDevice::Record(NullAudioAction action, int id, const Voice* voice, float value) {
    std::string clipName = voice && voice->settings.clip ? voice->settings.clip->Name() : std::string();
    // The event owns its copy of the name, so it can be read after the voice is gone.
    events.push_back({action, id, std::move(clipName), value});
    if (events.size() > kMaxEvents) events.pop_front();
}

int NullAudioDevice::CreateSource() {
    // Ids count upwards and are not handed out again, so a stale id is reported as unknown instead
    // of reaching a newer voice.
    int id = nextId++;
    voices[id] = Voice{};
    return id;
}

void NullAudioDevice::DestroySource(int id) {
    if (Find(id, "DestroySource")) voices.erase(id);
}

void NullAudioDevice::SetClip(int id, AudioClipPtr clip) {
    Voice* voice = Find(id, "SetClip");
    if (!voice) return;
    // Recorded before the clip is swapped, so the Stop event names the clip that was cut off.
    if (voice->state == State::Playing || voice->state == State::Paused) Record(NullAudioAction::Stop, id, voice, voice->settings.volume);
    voice->settings.clip = std::move(clip);
    voice->state = State::Initial;
    voice->offset = 0.0;
}

void NullAudioDevice::SetLoop(int id, bool loop) {
    Voice* voice = Find(id, "SetLoop");
    if (!voice) return;
    // Settling first keeps the wrapped place: a 2 s clip that has looped for 7.2 s stands at 1.2 s
    // and plays 0.8 s more once looping is off. Unsettled, 7.2 s would count as past the end.
    Settle(*voice, clock());
    voice->settings.loop = loop;
}

void NullAudioDevice::SetVolume(int id, float volume) {
    Voice* voice = Find(id, "SetVolume");
    if (!voice) return;
    voice->settings.volume = AudioSourceSettings::ClampUnit(volume, voice->settings.volume);
    // The event holds the clamped value: a request for 1.7 is recorded as 1.0, and a NaN repeats
    // the volume already set.
    Record(NullAudioAction::Volume, id, voice, voice->settings.volume);
}

void NullAudioDevice::SetPitch(int id, float pitch) {
    Voice* voice = Find(id, "SetPitch");
    if (!voice) return;
    // After 2 s at pitch 1, one more second at pitch 2 leads to 4 s. Without settling, all three
    // seconds would count double and give 6 s.
    Settle(*voice, clock());
    voice->settings.pitch = AudioSourceSettings::ClampPitch(pitch);
}

void NullAudioDevice::SetSpatialBlend(int id, float blend) {
    if (Voice* voice = Find(id, "SetSpatialBlend")) voice->settings.spatialBlend = AudioSourceSettings::ClampUnit(blend, voice->settings.spatialBlend);
}

void NullAudioDevice::SetPosition(int id, const glm::vec3& position) {
    if (Voice* voice = Find(id, "SetPosition")) voice->settings.position = position;
}

void NullAudioDevice::SetMinMaxDistance(int id, float minDistance, float maxDistance) {
    Voice* voice = Find(id, "SetMinMaxDistance");
    if (!voice) return;
    AudioSourceSettings::ClampDistances(minDistance, maxDistance);
    voice->settings.minDistance = minDistance;
    voice->settings.maxDistance = maxDistance;
}

void NullAudioDevice::Play(int id) {
    Voice* voice = Find(id, "Play");
    if (!voice) return;
    if (!voice->settings.clip) {
        Log::Warning(Str("Audio: Play on source ", id, " which has no clip"));
        return;
    }
    double now = clock();
    Settle(*voice, now);
    // Like OpenAL: a paused voice resumes, anything else starts over.
    if (voice->state != State::Paused) voice->offset = 0.0;
    voice->state = State::Playing;
    // Counting starts now, so time spent paused or stopped is not taken as played.
    voice->since = now;
    Record(NullAudioAction::Play, id, voice, voice->settings.volume);
}

void NullAudioDevice::Stop(int id) {
    Voice* voice = Find(id, "Stop");
    if (!voice) return;
    voice->state = State::Stopped;
    voice->offset = 0.0;
    Record(NullAudioAction::Stop, id, voice, voice->settings.volume);
}

void NullAudioDevice::Pause(int id) {
    Voice* voice = Find(id, "Pause");
    if (!voice) return;
    // Settling turns a voice that has already run out into a stopped one, so the check below
    // ignores it instead of pausing it at its end.
    Settle(*voice, clock());
    if (voice->state != State::Playing) return;
    voice->state = State::Paused;
    Record(NullAudioAction::Pause, id, voice, voice->settings.volume);
}

bool NullAudioDevice::IsPlaying(int id) const {
    const Voice* voice = Find(id);
    // A const call cannot settle the voice, so one past its end may still be marked Playing until
    // the next Settle; Finished covers that gap.
    return voice && voice->state == State::Playing && !Finished(*voice, clock());
}

double NullAudioDevice::PlaybackPosition(int id) const {
    const Voice* voice = Find(id);
    if (!voice) return 0.0;
    double now = clock();
    if (voice->state == State::Playing && Finished(*voice, now)) return 0.0;
    return Position(*voice, now);
}

int NullAudioDevice::PlayOneShot(AudioClipPtr clip, float volume, const glm::vec3& position) {
    if (!clip) {
        Log::Warning("Audio: PlayOneShot without a clip");
        return -1;
    }
    // The fields are filled in directly, not through SetVolume and Play, so a one-shot leaves a
    // single OneShot event.
    int id = CreateSource();
    Voice& voice = voices[id];
    voice.settings.clip = std::move(clip);
    voice.settings.volume = AudioSourceSettings::ClampUnit(volume, 1.0f);
    voice.settings.spatialBlend = 1.0f;
    voice.settings.position = position;
    voice.settings.oneShot = true;
    voice.state = State::Playing;
    voice.since = clock();
    Record(NullAudioAction::OneShot, id, &voice, voice.settings.volume);
    return id;
}

void NullAudioDevice::SetListener(const glm::vec3& position, const glm::vec3& forward, const glm::vec3& up) {
    listenerPosition = position;
    listenerForward = forward;
    listenerUp = up;
}

void NullAudioDevice::SetMasterVolume(float volume) {
    masterVolume = AudioSourceSettings::ClampUnit(volume, masterVolume);
    Record(NullAudioAction::MasterVolume, -1, nullptr, masterVolume);
}

void NullAudioDevice::Update() {
    double now = clock();
    for (auto it = voices.begin(); it != voices.end();) {
        Voice& voice = it->second;
        if (voice.state == State::Playing) Settle(voice, now);
        // A paused one-shot is not done and survives, while one that was given a new clip is back
        // in Initial and is freed.
        bool done = voice.state == State::Stopped || voice.state == State::Initial;
        if (voice.settings.oneShot && done) {
            it = voices.erase(it);
        } else {
            ++it;
        }
    }
}

const AudioSourceSettings* NullAudioDevice::Settings(int id) const {
    const Voice* voice = Find(id);
    // Points into the voice itself, so it is valid only until that voice is destroyed or Update
    // frees it.
    return voice ? &voice->settings : nullptr;
}

}  // namespace engine
