// The sun: a directional light shining along its object's forward (+z). The scene is lit by the first enabled
// light; the rest are ignored.
#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Environment.h"

namespace engine {

class Light final : public Component {
public:
    Vec4 color{1.0f, 0.96f, 0.89f, 1.0f};  ///< RGBA 0..1; alpha is ignored
    float intensity = 1.0f;  ///< multiplies the colour; 0 leaves only the ambient light

    ~Light() override;

    /// The light as the renderer takes it: direction of travel from the transform, colour and intensity.
    DirectionalLight ToDirectional() const;

    /// The enabled light that lights the scene, or null.
    static Light* Current();

    void OnEnable() override;
    void OnDisable() override;

private:
    static std::vector<Light*>& Enabled();
    void Unlist();
    bool listed = false;
};

}  // namespace engine
