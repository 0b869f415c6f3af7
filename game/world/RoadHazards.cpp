/*
 * Two hazards driven by events. The stone is held kinematic from the start and handed to physics
 * when the player's truck enters the zone. The gate passes its open state to an animator and
 * builds its own looping sound source in Start, which EnableSound then toggles.
 */
#include "game/world/RoadHazards.h"

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Rigidbody.h"

namespace game {

void fallingStone::Start() {
    if (auto* body = stone ? stone->GetComponent<engine::Rigidbody>() : nullptr) body->SetKinematic(true);
}

void fallingStone::OnTriggerEnter(engine::GameObject& other) {
    engine::Log::Info("triggered..........................................");
    if (other.tag != "PlayerCar") return;
    engine::Log::Info("Player Car triggerd>>................................");
    if (auto* body = stone ? stone->GetComponent<engine::Rigidbody>() : nullptr) body->SetKinematic(false);
}

gate::gate() {
    Expose("EnableSound", &gate::EnableSound);
    // SetOpen takes an argument, so the exposed names go to wrappers that fix it.
    Expose("SetOpenTrue", &gate::OpenByName);
    Expose("SetOpenFalse", &gate::CloseByName);
}

void gate::Start() {
    anim = GetComponent<engine::Animator>();
    auto* source = gameObject->AddComponent<engine::AudioSource>();
    source->playOnAwake = false;
    source->loop = true;
    source->clip = gateSound;
    source->volume = 0.5f;
    source->spatialBlend = 1;
    source->Stop();
    gateAudio = source;
}

void gate::SetOpen(bool open) {
    if (anim) anim->SetBool("open", open);
}

void gate::EnableSound() {
    bool wasEnabled = soundEnable;
    soundEnable = !soundEnable;
    if (!gateAudio) return;
    // The first call finds the flag clear and the source silent, so it plays; the second stops it.
    // A source already playing is stopped whatever the flag said.
    if (wasEnabled || gateAudio->isPlaying()) gateAudio->Stop();
    else gateAudio->Play();
}

}  // namespace game
