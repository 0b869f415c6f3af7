// One request a NullAudioDevice recorded, so headless runs and tests can see what the game asked for.
#pragma once
#include <string>

namespace engine {

enum class NullAudioAction { Play, Stop, Pause, OneShot, Volume, MasterVolume };

struct NullAudioEvent {
    NullAudioAction action;
    int source;        ///< voice id; -1 for MasterVolume
    std::string clip;  ///< the clip's name, empty when the voice had none
    float value;       ///< the voice's volume (0..1) for Play, OneShot and Volume; the master level for MasterVolume
};

}  // namespace engine
