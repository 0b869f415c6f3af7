// OpenAL Soft output. All OpenAL calls live in this file.
#include "engine/audio/OpenAlAudioDevice.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <glm/geometric.hpp>
#include <unordered_map>

#include "engine/core/Log.h"

namespace engine {
namespace {

/// Our world has +x right, +y up and +z forward; OpenAL looks down -z. Mirroring z maps one onto
/// the other and keeps right on the right.
void ToOpenAl(const glm::vec3& v, ALfloat out[3]) {
    out[0] = v.x;
    out[1] = v.y;
    out[2] = -v.z;
}

}  // namespace

// Holds everything the device keeps between calls. Each voice is a pair of OpenAL sources playing
// the same buffer in step, and the blend between 2D and 3D is made by sharing the volume between
// them. Buffers are shared by all voices with the same clip. A null context means the output did
// not open, and calls that go through Ready or Find then do nothing.
struct OpenAlAudioDevice::State {
    struct Voice {
        AudioSourceSettings settings;
        ALuint flat = 0;     ///< head-relative at the listener, no attenuation: the 2D part
        ALuint spatial = 0;  ///< placed in the world with distance attenuation: the 3D part
    };
    struct Buffer {
        AudioClipPtr clip;  ///< held so the pointer key stays valid while the buffer exists
        ALuint id = 0;
    };

    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    LPALCRENDERSAMPLESSOFT renderSamples = nullptr;  ///< set only on a loopback device
    std::string openError;
    bool canSpatialize = false;
    bool canReportDisconnect = false;
    bool reportedDisconnect = false;
    std::unordered_map<int, Voice> voices;
    std::unordered_map<const AudioClip*, Buffer> buffers;
    int nextId = 1;
    float masterVolume = 1.0f;

    /// OpenAL has one current context per process; make ours current before talking to it.
    bool Ready() const {
        // Without a context there is nothing to talk to, so callers give up quietly; the reason is
        // in openError.
        if (!context) return false;
        if (alcGetCurrentContext() != context) alcMakeContextCurrent(context);
        return true;
    }

    // Null can mean no context or an unknown id, but only the unknown id is logged.
    Voice* Find(int id, const char* call) {
        if (!Ready()) return nullptr;
        auto it = voices.find(id);
        if (it == voices.end()) {
            Log::Warning(Str("Audio: ", call, " on unknown source ", id));
            return nullptr;
        }
        return &it->second;
    }

    const Voice* Find(int id) const {
        if (!Ready()) return nullptr;
        auto it = voices.find(id);
        return it == voices.end() ? nullptr : &it->second;
    }

    // Uploads a clip once and returns the same buffer for later requests. Returns 0, OpenAL's name
    // for no buffer, when the clip is empty or refused. A refusal is not remembered, so the next
    // request tries again.
    ALuint BufferFor(const AudioClipPtr& clip) {
        auto found = buffers.find(clip.get());
        if (found != buffers.end()) return found->second.id;
        if (clip->FrameCount() == 0) return 0;
        // Clears an error left by an earlier call, so the check below speaks only for this upload.
        alGetError();
        ALuint id = 0;
        alGenBuffers(1, &id);
        ALenum format = clip->Channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
        const auto& samples = clip->Samples();
        // OpenAL wants the size in bytes, not samples: one second of 16-bit stereo at 44100 Hz is
        // 88200 samples and 176400 bytes. It copies the data during the call.
        alBufferData(id, format, samples.data(), static_cast<ALsizei>(samples.size() * sizeof(samples[0])), clip->SampleRate());
        if (ALenum error = alGetError(); error != AL_NO_ERROR) {
            Log::Error(Str("Audio: OpenAL refused the clip '", clip->Name(), "' (error ", error, ")"));
            if (alIsBuffer(id)) alDeleteBuffers(1, &id);
            return 0;
        }
        // The cache's own reference adds one to the clip's use count, which Update relies on to
        // find buffers no longer needed.
        buffers[clip.get()] = Buffer{clip, id};
        return id;
    }

    // The two gains add up to the volume: volume 0.8 with blend 0.25 gives 0.6 to the flat source
    // and 0.2 to the spatial one.
    void ApplyGains(const Voice& voice) const {
        float blend = voice.settings.spatialBlend;
        alSourcef(voice.flat, AL_GAIN, voice.settings.volume * (1.0f - blend));
        alSourcef(voice.spatial, AL_GAIN, voice.settings.volume * blend);
    }

    void ApplyPlacement(const Voice& voice) const {
        ALfloat p[3];
        ToOpenAl(voice.settings.position, p);
        alSourcefv(voice.spatial, AL_POSITION, p);
        alSourcef(voice.spatial, AL_REFERENCE_DISTANCE, voice.settings.minDistance);
        alSourcef(voice.spatial, AL_MAX_DISTANCE, voice.settings.maxDistance);
    }

    // Frees the sources but leaves the buffer in the cache, and the caller must erase the voice
    // from the map. Detaching matters because OpenAL refuses to delete a buffer that a source
    // still uses.
    void Release(Voice& voice) const {
        ALuint ids[2] = {voice.flat, voice.spatial};
        alSourceStopv(2, ids);
        alSourcei(voice.flat, AL_BUFFER, 0);
        alSourcei(voice.spatial, AL_BUFFER, 0);
        alDeleteSources(2, ids);
    }
};

namespace {

/// Holds OpenAL's property changes until the end of the scope, so both sources of a voice pick
/// up a pitch or gain change in the same mixing step and never drift apart.
class DeferredUpdates {
public:
    explicit DeferredUpdates(ALCcontext* context_) : context(context_) { alcSuspendContext(context); }
    ~DeferredUpdates() { alcProcessContext(context); }
    DeferredUpdates(const DeferredUpdates&) = delete;
    DeferredUpdates& operator=(const DeferredUpdates&) = delete;

private:
    ALCcontext* context;
};

}  // namespace

// Failure does not throw: it leaves the context null and the reason in openError, so the caller
// has to ask IsOpen.
OpenAlAudioDevice::OpenAlAudioDevice(const std::string& deviceName) : state(std::make_unique<State>()) {
    std::string label = deviceName.empty() ? "the default output" : "output '" + deviceName + "'";
    // A null name makes OpenAL choose its default device.
    state->device = alcOpenDevice(deviceName.empty() ? nullptr : deviceName.c_str());
    if (!state->device) {
        state->openError = "could not open " + label + " through OpenAL";
        return;
    }
    // Ask for more voices than OpenAL Soft's default 256, as each of ours uses two sources.
    const ALCint attributes[] = {ALC_MONO_SOURCES, 480, ALC_STEREO_SOURCES, 32, 0};
    OpenContext(label, attributes);
}

// Opens a device that plays to no hardware; the mixed sound is fetched by calling Render.
OpenAlAudioDevice::OpenAlAudioDevice(Loopback, int sampleRate) : state(std::make_unique<State>()) {
    std::string label = Str("a loopback output at ", sampleRate, " Hz");
    // Extension functions are looked up at run time, because the installed library may lack them.
    auto openLoopback = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback") != ALC_TRUE || !openLoopback || !render) {
        state->openError = "this OpenAL has no loopback output (ALC_SOFT_loopback)";
        return;
    }
    state->device = openLoopback(nullptr);
    if (!state->device) {
        state->openError = "could not open " + label;
        return;
    }
    // Set before OpenContext, which clears it again if the context fails, so IsLoopback is true
    // only for a working loopback.
    state->renderSamples = render;
    // Float stereo without HRTF: plain speaker panning, so left and right can be measured apart.
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                                 ALC_FREQUENCY, sampleRate, ALC_HRTF_SOFT, ALC_FALSE,
                                 ALC_MONO_SOURCES, 480, ALC_STEREO_SOURCES, 32, 0};
    OpenContext(label, attributes);
}

std::unique_ptr<OpenAlAudioDevice> OpenAlAudioDevice::CreateLoopback(int sampleRate) {
    return std::unique_ptr<OpenAlAudioDevice>(new OpenAlAudioDevice(Loopback{}, sampleRate));
}

// Second half of both constructors. On failure it undoes what was opened, leaving device, context
// and renderSamples null so that the destructor has nothing left to close.
void OpenAlAudioDevice::OpenContext(const std::string& label, const int* attributes) {
    state->context = alcCreateContext(state->device, attributes);
    if (!state->context || !alcMakeContextCurrent(state->context)) {
        // The error belongs to the device, so it must be read before the device is closed.
        state->openError = Str("could not create an OpenAL context on ", label, " (error ", alcGetError(state->device), ")");
        if (state->context) alcDestroyContext(state->context);
        state->context = nullptr;
        alcCloseDevice(state->device);
        state->device = nullptr;
        state->renderSamples = nullptr;
        return;
    }
    state->canSpatialize = alIsExtensionPresent("AL_SOFT_source_spatialize") == AL_TRUE;
    state->canReportDisconnect = alcIsExtensionPresent(state->device, "ALC_EXT_disconnect") == ALC_TRUE;
    // Gain is min / distance between the two limits: with 1 m and 100 m, a sound 4 m away plays at
    // 1/4, and from 100 m on it stays at 1/100.
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    // OpenAL's own default faces its -z, which is +z in our world; setting it here makes the start
    // state explicit. It needs the context made current above.
    SetListener(glm::vec3(0.0f), glm::vec3(0.0f, 0.0f, 1.0f), glm::vec3(0.0f, 1.0f, 0.0f));
    alListenerf(AL_GAIN, state->masterVolume);
}

bool OpenAlAudioDevice::IsLoopback() const { return state->renderSamples != nullptr; }

bool OpenAlAudioDevice::Render(std::span<float> interleavedStereo) {
    if (!state->renderSamples || !state->Ready()) return false;
    // The count is in frames of two floats, so a span of 1024 floats asks for 512 frames.
    state->renderSamples(state->device, interleavedStereo.data(), static_cast<ALCsizei>(interleavedStereo.size() / 2));
    return true;
}

OpenAlAudioDevice::~OpenAlAudioDevice() {
    if (state->Ready()) {
        // The order matters: voices let go of their buffers before those are deleted, and the
        // context must not be current when it is destroyed. The device closes last because the
        // context lives on it.
        for (auto& [id, voice] : state->voices) state->Release(voice);
        for (auto& [clip, buffer] : state->buffers) alDeleteBuffers(1, &buffer.id);
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(state->context);
    }
    if (state->device) alcCloseDevice(state->device);
}

bool OpenAlAudioDevice::IsOpen() const { return state->context != nullptr; }

const std::string& OpenAlAudioDevice::OpenError() const { return state->openError; }

std::string OpenAlAudioDevice::DeviceName() const {
    if (!state->device) return {};
    const ALCchar* name = alcGetString(state->device, ALC_DEVICE_SPECIFIER);
    return name ? name : "";
}

// Returns -1 when there is no context or no sources are left. Callers must check for it, as
// AudioSource::Play does.
int OpenAlAudioDevice::CreateSource() {
    if (!state->Ready()) return -1;
    alGetError();
    ALuint ids[2] = {0, 0};
    // Both sources are requested in one call, which yields two or none, so a failure leaves no
    // single source to clean up.
    alGenSources(2, ids);
    if (alGetError() != AL_NO_ERROR) {
        Log::Warning("Audio: OpenAL has no sources left; the sound is dropped");
        return -1;
    }
    State::Voice voice;
    voice.flat = ids[0];
    voice.spatial = ids[1];
    // A position of zero relative to the listener keeps this source at the listener's head
    // wherever the listener goes, and a rolloff of 0 switches off distance loss.
    alSourcei(voice.flat, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(voice.flat, AL_POSITION, 0.0f, 0.0f, 0.0f);
    alSourcef(voice.flat, AL_ROLLOFF_FACTOR, 0.0f);
    alSourcei(voice.spatial, AL_SOURCE_RELATIVE, AL_FALSE);
    alSourcef(voice.spatial, AL_ROLLOFF_FACTOR, 1.0f);
    // Without this OpenAL leaves stereo clips unplaced; with it they are placed as one point.
    if (state->canSpatialize) alSourcei(voice.spatial, AL_SOURCE_SPATIALIZE_SOFT, AL_TRUE);
    // New OpenAL sources start at full gain. With the default blend of 0 the spatial one must be
    // silenced, or the clip would be heard twice.
    state->ApplyGains(voice);
    state->ApplyPlacement(voice);
    // Our id is separate from OpenAL's names because one voice stands for two sources.
    int id = state->nextId++;
    state->voices[id] = voice;
    return id;
}

void OpenAlAudioDevice::DestroySource(int id) {
    State::Voice* voice = state->Find(id, "DestroySource");
    if (!voice) return;
    state->Release(*voice);
    state->voices.erase(id);
}

void OpenAlAudioDevice::SetClip(int id, AudioClipPtr clip) {
    State::Voice* voice = state->Find(id, "SetClip");
    if (!voice) return;
    ALuint ids[2] = {voice->flat, voice->spatial};
    // OpenAL rejects a buffer change on a source that is playing or paused, so both are stopped
    // first.
    alSourceStopv(2, ids);
    ALuint buffer = clip ? state->BufferFor(clip) : 0;
    // An empty or refused clip is stored as no clip, so a later Play logs a warning instead of
    // starting nothing.
    if (clip && buffer == 0) clip = nullptr;
    alSourcei(voice->flat, AL_BUFFER, static_cast<ALint>(buffer));
    alSourcei(voice->spatial, AL_BUFFER, static_cast<ALint>(buffer));
    voice->settings.clip = std::move(clip);
}

void OpenAlAudioDevice::SetLoop(int id, bool loop) {
    State::Voice* voice = state->Find(id, "SetLoop");
    if (!voice) return;
    voice->settings.loop = loop;
    DeferredUpdates batch(state->context);
    alSourcei(voice->flat, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    alSourcei(voice->spatial, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
}

void OpenAlAudioDevice::SetVolume(int id, float volume) {
    State::Voice* voice = state->Find(id, "SetVolume");
    if (!voice) return;
    voice->settings.volume = AudioSourceSettings::ClampUnit(volume, voice->settings.volume);
    DeferredUpdates batch(state->context);
    state->ApplyGains(*voice);
}

void OpenAlAudioDevice::SetPitch(int id, float pitch) {
    State::Voice* voice = state->Find(id, "SetPitch");
    if (!voice) return;
    voice->settings.pitch = AudioSourceSettings::ClampPitch(pitch);
    DeferredUpdates batch(state->context);
    // Both sources need the same rate, or the 2D and 3D parts would move apart in the clip.
    alSourcef(voice->flat, AL_PITCH, voice->settings.pitch);
    alSourcef(voice->spatial, AL_PITCH, voice->settings.pitch);
}

void OpenAlAudioDevice::SetSpatialBlend(int id, float blend) {
    State::Voice* voice = state->Find(id, "SetSpatialBlend");
    if (!voice) return;
    voice->settings.spatialBlend = AudioSourceSettings::ClampUnit(blend, voice->settings.spatialBlend);
    DeferredUpdates batch(state->context);
    // Both sources run whatever the blend, so it can change in the middle of a sound without
    // restarting it.
    state->ApplyGains(*voice);
}

void OpenAlAudioDevice::SetPosition(int id, const glm::vec3& position) {
    State::Voice* voice = state->Find(id, "SetPosition");
    if (!voice) return;
    voice->settings.position = position;
    ALfloat p[3];
    ToOpenAl(position, p);
    // The flat source stays at the listener, so only the spatial one moves.
    alSourcefv(voice->spatial, AL_POSITION, p);
}

void OpenAlAudioDevice::SetMinMaxDistance(int id, float minDistance, float maxDistance) {
    State::Voice* voice = state->Find(id, "SetMinMaxDistance");
    if (!voice) return;
    // Works on this call's own copies: a minimum of 0 becomes 0.01, and a maximum below the
    // minimum is raised to it.
    AudioSourceSettings::ClampDistances(minDistance, maxDistance);
    voice->settings.minDistance = minDistance;
    voice->settings.maxDistance = maxDistance;
    DeferredUpdates batch(state->context);
    state->ApplyPlacement(*voice);
}

void OpenAlAudioDevice::Play(int id) {
    State::Voice* voice = state->Find(id, "Play");
    if (!voice) return;
    if (!voice->settings.clip) {
        Log::Warning(Str("Audio: Play on source ", id, " which has no clip"));
        return;
    }
    // One call starts both sources on the same sample.
    ALuint ids[2] = {voice->flat, voice->spatial};
    // OpenAL resumes paused sources here and starts playing or stopped ones from the beginning.
    alSourcePlayv(2, ids);
}

void OpenAlAudioDevice::Stop(int id) {
    State::Voice* voice = state->Find(id, "Stop");
    if (!voice) return;
    ALuint ids[2] = {voice->flat, voice->spatial};
    alSourceStopv(2, ids);
}

void OpenAlAudioDevice::Pause(int id) {
    State::Voice* voice = state->Find(id, "Pause");
    if (!voice) return;
    ALuint ids[2] = {voice->flat, voice->spatial};
    // OpenAL ignores this for sources that are not playing, so pausing a stopped voice does not
    // change it.
    alSourcePausev(2, ids);
}

bool OpenAlAudioDevice::IsPlaying(int id) const {
    const State::Voice* voice = state->Find(id);
    if (!voice) return false;
    ALint sourceState = AL_STOPPED;
    // One source speaks for the pair, since both are started, paused and stopped together and
    // share buffer, pitch and looping.
    alGetSourcei(voice->flat, AL_SOURCE_STATE, &sourceState);
    return sourceState == AL_PLAYING;
}

int OpenAlAudioDevice::PlayOneShot(AudioClipPtr clip, float volume, const glm::vec3& position) {
    if (!clip) {
        Log::Warning("Audio: PlayOneShot without a clip");
        return -1;
    }
    int id = CreateSource();
    if (id < 0) return -1;
    // If the clip is refused here, Play only warns and the id is still returned. The sources then
    // stay in their initial state, which the next Update treats as finished.
    SetClip(id, std::move(clip));
    State::Voice& voice = state->voices[id];
    voice.settings.oneShot = true;
    voice.settings.volume = AudioSourceSettings::ClampUnit(volume, 1.0f);
    voice.settings.spatialBlend = 1.0f;
    voice.settings.position = position;
    // Gain and placement are set before Play, so the first samples are already heard from the
    // right place.
    state->ApplyGains(voice);
    state->ApplyPlacement(voice);
    Play(id);
    return id;
}

void OpenAlAudioDevice::SetListener(const glm::vec3& position, const glm::vec3& forward, const glm::vec3& up) {
    if (!state->Ready()) return;
    ALfloat p[3];
    ToOpenAl(position, p);
    // Sent before the orientation check, so the listener still moves when its direction is
    // unusable.
    alListenerfv(AL_POSITION, p);
    // A camera looking straight along its up vector has no defined left and right; keep the last one.
    if (glm::length(glm::cross(forward, up)) < 1e-6f) {
        Log::Warning("Audio: listener forward and up are parallel or zero; orientation unchanged");
        return;
    }
    // OpenAL takes six floats, forward first and then up. The check above has ruled out zero
    // vectors, so normalising cannot divide by zero.
    ALfloat orientation[6];
    ToOpenAl(glm::normalize(forward), orientation);
    ToOpenAl(glm::normalize(up), orientation + 3);
    alListenerfv(AL_ORIENTATION, orientation);
}

void OpenAlAudioDevice::SetMasterVolume(float volume) {
    // Kept even without a context, so MasterVolume reports what was asked. A non-finite value
    // leaves the old level.
    state->masterVolume = AudioSourceSettings::ClampUnit(volume, state->masterVolume);
    if (state->Ready()) alListenerf(AL_GAIN, state->masterVolume);
}

float OpenAlAudioDevice::MasterVolume() const { return state->masterVolume; }

void OpenAlAudioDevice::Update() {
    if (!state->Ready()) return;
    if (state->canReportDisconnect && !state->reportedDisconnect) {
        ALCint connected = ALC_TRUE;
        alcGetIntegerv(state->device, ALC_CONNECTED, 1, &connected);
        if (connected == ALC_FALSE) {
            Log::Warning("Audio: the output device was disconnected; sounds are no longer heard");
            // Remembered so that the warning appears once and not every frame.
            state->reportedDisconnect = true;
        }
    }
    // Finished one-shots go first: erasing a voice drops its hold on the clip, so the buffer pass
    // below can free that buffer in the same call.
    for (auto it = state->voices.begin(); it != state->voices.end();) {
        State::Voice& voice = it->second;
        // Voices that are not one-shots are not queried. Paused one-shots are kept, since only
        // stopped or initial ones count as finished.
        ALint sourceState = AL_PLAYING;
        if (voice.settings.oneShot) alGetSourcei(voice.flat, AL_SOURCE_STATE, &sourceState);
        if (voice.settings.oneShot && (sourceState == AL_STOPPED || sourceState == AL_INITIAL)) {
            state->Release(voice);
            it = state->voices.erase(it);
        } else {
            ++it;
        }
    }
    // A buffer whose clip only this cache still holds cannot be attached to any voice.
    for (auto it = state->buffers.begin(); it != state->buffers.end();) {
        // A clip the game still holds keeps its buffer even when no voice uses it, so playing it
        // again needs no new upload.
        if (it->second.clip.use_count() == 1) {
            alDeleteBuffers(1, &it->second.id);
            it = state->buffers.erase(it);
        } else {
            ++it;
        }
    }
}

int OpenAlAudioDevice::SourceCount() const { return static_cast<int>(state->voices.size()); }

int OpenAlAudioDevice::BufferCount() const { return static_cast<int>(state->buffers.size()); }

const AudioSourceSettings* OpenAlAudioDevice::Settings(int id) const {
    // Searches the map directly and so needs no current context. The pointer is valid until the
    // voice is erased and shows the clamped values.
    auto it = state->voices.find(id);
    return it == state->voices.end() ? nullptr : &it->second.settings;
}

}  // namespace engine
