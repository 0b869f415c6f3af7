// What a game asked of one voice: clip, loudness, pitch and placement. Both devices keep these.
#pragma once
#include <glm/vec3.hpp>

#include "engine/audio/AudioClipResult.h"

namespace engine {

struct AudioSourceSettings {
    static constexpr float kMinPitch = 0.01f;
    static constexpr float kMaxPitch = 8.0f;
    static constexpr float kDefaultMinDistance = 1.0f;    ///< m
    static constexpr float kDefaultMaxDistance = 100.0f;  ///< m

    AudioClipPtr clip;
    bool loop = false;
    float volume = 1.0f;        ///< 0..1
    float pitch = 1.0f;         ///< playback rate; 1 plays the clip as recorded, 2 an octave up
    float spatialBlend = 0.0f;  ///< 0 = plain 2D, 1 = fully positional
    glm::vec3 position{0.0f};   ///< m, world space
    float minDistance = kDefaultMinDistance;  ///< m; full volume closer than this
    float maxDistance = kDefaultMaxDistance;  ///< m; the sound gets no quieter beyond this
    bool oneShot = false;       ///< made by PlayOneShot and freed by Update once it ends

    /// Clamping shared by the devices so a headless run sees the same values as a real one.
    /// Non-finite input falls back to the given default.
    static float ClampUnit(float value, float fallback);
    static float ClampPitch(float pitch);
    static void ClampDistances(float& minDistance, float& maxDistance);
};

}  // namespace engine
