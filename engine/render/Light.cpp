// The directional light and the list of enabled lights.
#include "engine/render/Light.h"

#include <algorithm>

#include "engine/core/Transform.h"

namespace engine {

std::vector<Light*>& Light::Enabled() {
    // Never freed: scenes may still be torn down by static destructors at exit, and they unlist themselves.
    static auto* lights = new std::vector<Light*>();
    return *lights;
}

Light::~Light() {
    Unlist();
}

DirectionalLight Light::ToDirectional() const {
    DirectionalLight light;
    light.direction = transform->Forward();
    light.colour = Vec3(color);
    light.intensity = intensity;
    return light;
}

Light* Light::Current() {
    const auto& lights = Enabled();
    return lights.empty() ? nullptr : lights.front();
}

void Light::OnEnable() {
    if (!listed) {
        Enabled().push_back(this);
        listed = true;
    }
}

void Light::OnDisable() {
    Unlist();
}

void Light::Unlist() {
    if (listed) {
        auto& lights = Enabled();
        lights.erase(std::find(lights.begin(), lights.end(), this));
        listed = false;
    }
}

}  // namespace engine
