// Weather settings per kind and the list of enabled effects.
#include "engine/render/WeatherEffect.h"

#include <algorithm>

namespace engine {

WeatherEffect::WeatherEffect(ParticleKind kind) {
    settings.kind = kind;
    if (kind == ParticleKind::Snow) {
        // Flakes are bigger and slower than drops, so fewer of them fill the view as well.
        settings.count = 2500;
        settings.areaSize = Vec3(30.0f, 16.0f, 30.0f);
    }
}

WeatherEffect::~WeatherEffect() {
    Unlist();
}

std::vector<WeatherEffect*>& WeatherEffect::Enabled() {
    // Never freed: scenes may still be torn down by static destructors at exit, and they unlist themselves.
    static auto* effects = new std::vector<WeatherEffect*>();
    return *effects;
}

const std::vector<WeatherEffect*>& WeatherEffect::AllEffects() {
    return Enabled();
}

void WeatherEffect::OnEnable() {
    if (!listed) {
        Enabled().push_back(this);
        listed = true;
    }
}

void WeatherEffect::OnDisable() {
    Unlist();
}

void WeatherEffect::Unlist() {
    if (listed) {
        auto& effects = Enabled();
        effects.erase(std::find(effects.begin(), effects.end(), this));
        listed = false;
    }
}

}  // namespace engine
