// Rain or snow around whichever camera is drawing: the particles live in a box that moves with the camera, so
// the weather follows the view wherever it goes. Switched on and off with its object or the component.
#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/ParticleEffect.h"

namespace engine {

class WeatherEffect final : public Component {
public:
    explicit WeatherEffect(ParticleKind kind = ParticleKind::Rain);
    ~WeatherEffect() override;

    ParticleEffect settings;

    /// Enabled effects of the loaded scenes, in the order they were enabled.
    static const std::vector<WeatherEffect*>& AllEffects();

    void OnEnable() override;
    void OnDisable() override;

private:
    static std::vector<WeatherEffect*>& Enabled();
    void Unlist();
    bool listed = false;
};

}  // namespace engine
