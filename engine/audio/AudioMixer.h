// The player's loudness settings, on top of the global listener volume: a master gain for
// everything and one gain for each group of sources (music, effects). 0 is silent, 1 as made.
#pragma once

namespace engine {

enum class AudioGroup { Effects, Music };

struct AudioMixer {
    static inline float master = 1;
    static inline float music = 1;
    static inline float effects = 1;

    static float Gain(AudioGroup group) { return group == AudioGroup::Music ? music : effects; }
    static void Reset() { master = music = effects = 1; }
};

}  // namespace engine
