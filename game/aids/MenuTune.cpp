/*
 * Adds a looping music source to the given object. The bank is asked before the component is
 * added, so a missing sound leaves the object unchanged.
 */
#include "game/aids/MenuTune.h"

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"

namespace game {

void AddMenuTune(engine::GameObject& listener) {
    engine::SoundBank& sounds = engine::AudioSystem::Instance().Sounds();
    if (!sounds.Has("music")) return;
    auto* tune = listener.AddComponent<engine::AudioSource>();
    tune->clip = sounds.Get("music");
    tune->loop = true;
    tune->group = engine::AudioGroup::Music;
    tune->volume = 0.6f;
}

}  // namespace game
