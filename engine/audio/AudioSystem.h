// Drives the sound output from the frame loop. Each frame, after everything has moved, it applies
// AudioListener::volume, places the listener, hands every source's changed fields and position
// to the output, and lets the output free finished one-shots.
//
// The output is OpenAL Soft when a device opens and the silent null device otherwise (headless
// runs, machines without sound). The system exists from first use with the null device; Init
// chooses the real output, Shutdown closes it again.
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/SoundBank.h"
#include "engine/core/Engine.h"

namespace engine {

class AudioListener;
class AudioSource;
class Transform;

struct AudioSystemOptions {
    bool headless = false;    ///< use the null device without trying OpenAL
    std::string deviceName;   ///< OpenAL output; empty for the system default
    std::string soundFolder;  ///< WAV files to load into Sounds(); empty loads none
    /// Opens the output at the second frame rather than now, so opening it (tens of ms with some
    /// sound servers) does not hold up the first picture. Sources playing by then start over on it;
    /// a one-shot played before then opens it at once.
    bool openAfterFirstFrame = false;
};

class AudioSystem : public EngineSystem {
public:
    /// The folder of the game's sounds in the source tree.
    static std::string DefaultSoundFolder();

    /// The process-wide system, in the frame loop from first use (with the null device until Init).
    static AudioSystem& Instance();

    /// Opens the output the options ask for (now or at the second frame), adds the built-in sounds
    /// and loads the sound folder. Returns the folder's load errors (file and reason); sound goes on without them.
    static std::vector<std::string> Init(const AudioSystemOptions& options = {});
    /// Plays through this output from now on (tests pass a loopback or a null device).
    static void InitWith(std::unique_ptr<AudioDevice> device);
    /// Closes the output (the null device takes over) and empties the sound bank.
    static void Shutdown();

    AudioDevice& Device() { return *device; }
    SoundBank& Sounds() { return sounds; }

    /// Where to listen from while no AudioListener is enabled: usually the active camera's
    /// transform. Returning null leaves the listener where it was.
    void SetListenerFallback(std::function<const Transform*()> fallback);
    /// The enabled listener that hears, or null.
    AudioListener* ActiveListener() const;

    /// Sources the system keeps up to date (created and not yet destroyed).
    size_t SourceCount() const { return sources.size(); }

    void Render() override;

private:
    friend class AudioSource;
    friend class AudioListener;

    AudioSystem();
    void UseDevice(std::unique_ptr<AudioDevice> next);
    /// Opens the output Init put off, if any.
    void OpenPendingOutput();
    void ApplyVolume();
    void PlaceListener();

    void Register(AudioSource* source);
    void Unregister(AudioSource* source);
    void ListenerEnabled(AudioListener* listener);
    void ListenerDisabled(AudioListener* listener);

    std::unique_ptr<AudioDevice> device;
    std::optional<std::string> pendingOutput;  ///< the OpenAL output to open at the second frame
    int framesWithoutOutput = 0;
    SoundBank sounds;
    std::vector<AudioSource*> sources;
    std::vector<AudioListener*> listeners;  ///< enabled ones, oldest first
    std::function<const Transform*()> listenerFallback;
    float appliedVolume = -1.0f;
    const Transform* placedFrom = nullptr;
    unsigned long long placedVersion = 0;
};

}  // namespace engine
