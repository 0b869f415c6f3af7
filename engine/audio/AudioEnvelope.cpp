// Envelope evaluation for the synthesised clips.
#include "engine/audio/AudioEnvelope.h"

#include <algorithm>

namespace engine {

float AudioEnvelope::LevelAt(float time, float duration) const {
    if (duration <= 0.0f || time < 0.0f || time > duration) return 0.0f;
    float a = std::max(0.0f, attack);
    float d = std::max(0.0f, decay);
    float r = std::max(0.0f, release);
    float s = std::clamp(sustain, 0.0f, 1.0f);
    float stages = a + d + r;
    if (stages > duration) {
        // Attack 0.1, decay 0.1 and release 0.2 in a 0.2 s sound are halved to 0.05, 0.05 and 0.1.
        float scale = duration / stages;
        a *= scale;
        d *= scale;
        r *= scale;
    }
    float level;
    // Strict comparisons skip a stage of zero length, so neither division meets a zero.
    if (time < a) {
        level = time / a;
    } else if (time < a + d) {
        level = 1.0f + (s - 1.0f) * (time - a) / d;
    } else {
        level = s;
    }
    float untilEnd = duration - time;
    // Scales the level reached so far, so the fade starts without a jump.
    if (untilEnd < r) level *= untilEnd / r;
    return std::clamp(level, 0.0f, 1.0f);
}

}  // namespace engine
