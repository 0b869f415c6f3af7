// Defaults of the scene-wide look and their hand-over to the renderer.
#include "engine/render/RenderSettings.h"

#include <algorithm>

namespace engine {

std::shared_ptr<Material> RenderSettings::DefaultSkybox() {
    return Material::Skybox(Sky{}, "Default-Skybox");
}

// Leaves quality and resolutionScale as they are, so a player's choice outlasts a reset of the
// look.
void RenderSettings::Reset() {
    fog = false;
    fogColor = Vec4(0.5f, 0.5f, 0.5f, 1.0f);
    fogStartDistance = 0.0f;
    fogEndDistance = 300.0f;
    ambientLight = Vec4(0.21f, 0.23f, 0.26f, 1.0f);
    skybox = DefaultSkybox();
}

// Overwrites a resolutionScale set earlier, so a scale of one's own must be set after this call.
void RenderSettings::ApplyQuality(RenderQuality value) {
    quality = value;
    resolutionScale = ResolutionScaleFor(value);
}

Environment RenderSettings::ToEnvironment(const DirectionalLight* light) {
    Environment environment;
    if (light != nullptr) {
        environment.light = *light;
    } else {
        // Without a light the default one stays in place but at zero intensity.
        environment.light.intensity = 0.0f;
    }
    environment.ambient = Vec3(ambientLight);
    environment.shadows = ShadowsFor(quality);
    // A scale of 0.1 becomes 0.25, and 2 becomes 1.
    environment.resolutionScale = std::clamp(resolutionScale, 0.25f, 1.0f);
    environment.fog.enabled = fog;
    environment.fog.colour = Vec3(fogColor);
    environment.fog.start = fogStartDistance;
    environment.fog.end = fogEndDistance;
    // With no skybox, or a material that carries no sky, the Environment's default sky stays.
    if (skybox && skybox->sky) {
        environment.sky = *skybox->sky;
    }
    return environment;
}

}  // namespace engine
