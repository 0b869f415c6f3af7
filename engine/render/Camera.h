// A camera component: where the world is seen from, how wide, how far, how its view is cleared, and which
// layers it draws how far. Every enabled camera of the loaded scenes draws each frame, lowest depth first.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Screen.h"
#include "engine/render/RenderView.h"

namespace engine {

class Camera final : public Component {
public:
    float depth = 0.0f;  ///< lower draws first; a later camera draws over it
    float fieldOfView = 60.0f;  ///< degrees, vertical
    float nearClipPlane = 0.3f;  ///< m
    float farClipPlane = 1000.0f;  ///< m
    ClearMode clearFlags = ClearMode::Sky;
    /// Fills the view when clearFlags is Colour, or when it is Sky and the scene has no sky.
    Vec4 backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
    /// x, y, width, height as fractions of the screen, from the bottom-left corner.
    Vec4 rect{0.0f, 0.0f, 1.0f, 1.0f};
    std::uint32_t cullingMask = 0xFFFFFFFFu;  ///< bit n: draws layer n
    /// m per layer: objects of that layer further away are not drawn; 0 leaves the layer to the far plane.
    std::array<float, layerCount> cullDistances{};

    ~Camera() override;

    /// World to view: the camera looks along its transform's forward (+z), right is +x, up is +y.
    Mat4 ViewMatrix() const;
    Mat4 ProjectionMatrix(float aspect) const;
    /// Width over height of this camera's part of a screen of that size.
    float Aspect(int screenWidth, int screenHeight) const;
    /// The frame's view of this camera on a screen of that size.
    RenderView MakeView(int screenWidth, int screenHeight) const;
    /// Where a world point shows on the screen (Screen::width x Screen::height): x and y in pixels from the
    /// bottom-left corner, as pointer positions are given, and z its distance in front of the camera in m
    /// (negative behind it).
    Vec3 WorldToScreenPoint(const Vec3& world) const;

    /// Enabled cameras of the loaded scenes, lowest depth first (equal depths in the order they were enabled).
    static std::vector<Camera*> AllCameras();
    /// The first of AllCameras() tagged "MainCamera", or null.
    static Camera* Main();

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class RenderSystem;
    /// In the order they were enabled.
    static std::vector<Camera*>& Enabled();
    void Unlist();
    bool listed = false;
};

}  // namespace engine
