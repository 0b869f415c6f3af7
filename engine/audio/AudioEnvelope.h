// Attack-decay-sustain-release loudness curve for synthesised sounds.
#pragma once

namespace engine {

struct AudioEnvelope {
    float attack = 0.005f;  ///< s, rise from silence to full level (a few ms avoids a click)
    float decay = 0.0f;     ///< s, fall from full level to the sustain level
    float sustain = 1.0f;   ///< level held between decay and release, 0..1
    float release = 0.02f;  ///< s, fade to silence at the end

    /// Level 0..1 at time (s) into a sound lasting duration (s). When the stages do not fit in the
    /// duration they are shortened in proportion, so every sound still starts and ends silent.
    float LevelAt(float time, float duration) const;
};

}  // namespace engine
