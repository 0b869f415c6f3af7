// The ears of the scene: put one on the camera object. The most recently enabled listener hears;
// without any, the audio system asks its fallback (the active camera) where to listen from.
#pragma once
#include "engine/core/Component.h"

namespace engine {

class AudioListener : public Component {
public:
    /// Global loudness for the run: 0 mutes every sound, 1 is normal. Applied each frame.
    static inline float volume = 1.0f;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
