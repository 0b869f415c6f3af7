#include "game/menus/OfferPulse.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace game {

void OfferPulse::OnEnable() {
    restScale_ = transform->LocalScale();
    phase_ = 0;
}

void OfferPulse::Update() {
    // Real time: a menu page keeps moving whatever the game clock does.
    phase_ += engine::Time::unscaledDeltaTime / period;
    phase_ -= std::floor(phase_);
    float grow = 1 + swell * (0.5f - 0.5f * std::cos(phase_ * 6.2831853f));
    transform->SetLocalScale(restScale_ * grow);
}

void OfferPulse::OnDisable() {
    transform->SetLocalScale(restScale_);
    phase_ = 0;
}

}  // namespace game
