// Value clamping for voice settings.
#include "engine/audio/AudioSourceSettings.h"

#include <algorithm>
#include <cmath>

namespace engine {

float AudioSourceSettings::ClampUnit(float value, float fallback) {
    return std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) : fallback;
}

float AudioSourceSettings::ClampPitch(float pitch) {
    return std::isfinite(pitch) ? std::clamp(pitch, kMinPitch, kMaxPitch) : 1.0f;
}

void AudioSourceSettings::ClampDistances(float& minDistance, float& maxDistance) {
    // OpenAL divides by the reference distance, so it must stay above zero.
    minDistance = std::isfinite(minDistance) ? std::max(minDistance, 0.01f) : kDefaultMinDistance;
    maxDistance = std::isfinite(maxDistance) ? std::max(maxDistance, minDistance) : std::max(kDefaultMaxDistance, minDistance);
}

}  // namespace engine
