// Listener registration with the audio system.
#include "engine/audio/AudioListener.h"

#include "engine/audio/AudioSystem.h"

namespace engine {

void AudioListener::OnEnable() { AudioSystem::Instance().ListenerEnabled(this); }

void AudioListener::OnDisable() { AudioSystem::Instance().ListenerDisabled(this); }

}  // namespace engine
