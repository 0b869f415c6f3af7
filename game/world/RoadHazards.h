// Things on the road: a stone that hangs until the truck drives into its zone and then falls,
// and a gate moved by its animator with a positional sound switched on and off.
#pragma once
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"

namespace engine {
class Animator;
class AudioSource;
}  // namespace engine

namespace game {

/// On the trigger zone's object; `stone` carries the rigid body that drops.
class fallingStone : public engine::Component {
public:
    engine::Ref<engine::GameObject> stone;
    void Start() override;
    void OnTriggerEnter(engine::GameObject& other) override;
};

class gate : public engine::Component {
public:
    engine::Ref<engine::Animator> anim;
    engine::AudioClipPtr gateSound;
    engine::Ref<engine::AudioSource> gateAudio;
    bool soundEnable = false;

    gate();
    void Start() override;
    /// Sets the animator's "open" parameter; its states move the gate.
    void SetOpen(bool open);
    /// Switches the gate sound: calls alternate start and stop.
    void EnableSound();

private:
    void OpenByName() { SetOpen(true); }
    void CloseByName() { SetOpen(false); }
};

}  // namespace game
