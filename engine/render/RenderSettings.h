// The scene-wide look: fog, ambient light and the sky. Values hold until changed; a scene builder sets
// the ones its scene needs (after Reset() for a clean start), and game code may change them at any time.
#pragma once
#include <memory>

#include "engine/core/Math.h"
#include "engine/render/Environment.h"
#include "engine/render/Material.h"
#include "engine/render/RenderQuality.h"

namespace engine {

struct RenderSettings {
    static inline bool fog = false;  ///< linear distance fog on or off
    static inline Vec4 fogColor{0.5f, 0.5f, 0.5f, 1.0f};  ///< RGBA 0..1; alpha is ignored
    static inline float fogStartDistance = 0.0f;  ///< m from the camera where fog begins
    static inline float fogEndDistance = 300.0f;  ///< m where only the fog colour is left
    static inline Vec4 ambientLight{0.21f, 0.23f, 0.26f, 1.0f};  ///< RGBA 0..1, light reaching every surface
    /// A sky material (Material::Skybox); cameras that clear to the sky draw it. Null: they clear to their
    /// background colour instead.
    static inline std::shared_ptr<Material> skybox = Material::Skybox(Sky{}, "Default-Skybox");

    /// The picture quality (shadows). A setting of the player's, not of a scene: Reset() leaves it alone.
    static inline RenderQuality quality = RenderQuality::Low;
    /// Share of the window's size the world views are drawn at (Environment::resolutionScale); kept by Reset() too.
    static inline float resolutionScale = 1.0f;
    /// Sets the quality and the resolution scale that goes with it.
    static void ApplyQuality(RenderQuality value);

    /// Back to the values above, with a fresh default sky.
    static void Reset();
    /// A blue gradient sky.
    static std::shared_ptr<Material> DefaultSkybox();
    /// The settings and the given light as the renderer takes them. Without a light only the ambient remains.
    static Environment ToEnvironment(const DirectionalLight* light);
};

}  // namespace engine
