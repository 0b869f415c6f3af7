// A sound that plays from an object: its clip, loudness, pitch and how far it is placed in the
// world. Set the fields freely; the audio system hands changes to the output every frame, and
// Play hands them over at once.
#pragma once
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSourceSettings.h"
#include "engine/core/Component.h"

namespace engine {

class AudioDevice;

class AudioSource : public Component {
public:
    AudioClipPtr clip;
    bool loop = false;
    /// Plays the clip as soon as the source is enabled (its scene starts, its object is shown).
    bool playOnAwake = true;
    float volume = 1.0f;        ///< 0..1
    AudioGroup group = AudioGroup::Effects;  ///< whose gain of the mixer it also takes
    float pitch = 1.0f;         ///< playback rate: 1 as recorded, 2 an octave up (and twice as fast)
    float spatialBlend = 0.0f;  ///< 0 = plain 2D sound, 1 = fully placed at the object in the world
    float minDistance = AudioSourceSettings::kDefaultMinDistance;  ///< m; full volume closer than this
    float maxDistance = AudioSourceSettings::kDefaultMaxDistance;  ///< m; no quieter beyond this

    ~AudioSource() override;

    /// Starts the clip from its beginning (or resumes it after Pause). A disabled source or one
    /// without a clip does not play; a warning says which.
    void Play();
    void Stop();
    void Pause();
    /// True while the clip is heard: false before Play, after Stop or Pause, and once a clip that
    /// does not loop has played to its end.
    bool isPlaying() const;

    /// Fires a clip once, fully placed at a point in the world, with no source to keep.
    static void PlayClipAtPoint(const AudioClipPtr& clip, const Vec3& position, float volume = 1.0f);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class AudioSystem;

    /// Hands the fields that changed since the last call (all of them when forced) to the output.
    void Sync(AudioDevice& device, bool force);
    /// The output was replaced: the old voice is gone with it.
    void ForgetVoice();
    void Release();

    int voice = -1;
    AudioSourceSettings pushed;  ///< what the output was last told
    unsigned long long pushedTransform = 0;
    bool registered = false;
};

}  // namespace engine
