// Camera matrices and the list of enabled cameras.
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace engine {

// Created on first use, so a camera enabled during static initialisation finds it ready.
std::vector<Camera*>& Camera::Enabled() {
    // Never freed: scenes may still be torn down by static destructors at exit, and they unlist themselves.
    static auto* cameras = new std::vector<Camera*>();
    return *cameras;
}

// Covers a camera destroyed while still enabled, which would leave a dangling pointer in the list;
// after OnDisable it does nothing.
Camera::~Camera() {
    Unlist();
}

void Camera::OnEnable() {
    if (!listed) {
        Enabled().push_back(this);
        listed = true;
    }
}

void Camera::OnDisable() {
    Unlist();
}

// The listed flag guarantees that find succeeds, as erasing end() would be undefined. Erasing in
// place keeps the enabling order that AllCameras relies on for equal depths.
void Camera::Unlist() {
    if (listed) {
        auto& cameras = Enabled();
        cameras.erase(std::find(cameras.begin(), cameras.end(), this));
        listed = false;
    }
}

// Built from position and rotation only, so a scale on the transform does not distort the view. A
// point 5 m ahead ends up at z = -5.
Mat4 Camera::ViewMatrix() const {
    const Mat4 placement = glm::translate(Mat4(1.0f), transform->Position()) * glm::mat4_cast(transform->Rotation());
    // The world is left-handed (+z is forward) while GL looks down -z: mirror z after leaving the world.
    return glm::scale(Mat4(1.0f), Vec3(1.0f, 1.0f, -1.0f)) * glm::inverse(placement);
}

// The limits keep the matrix finite: near stays above zero, far stays beyond near, and the angle
// stays short of 180 degrees, where its tangent blows up.
Mat4 Camera::ProjectionMatrix(float aspect) const {
    const float nearPlane = std::max(nearClipPlane, 1e-4f);
    const float farPlane = std::max(farClipPlane, nearPlane * 1.001f);
    return glm::perspective(Math::Clamp(fieldOfView, 1.0f, 179.0f) * Math::Deg2Rad, std::max(aspect, 1e-4f), nearPlane,
                            farPlane);
}

// A camera covering the left half of 1920 x 1080 gets 960 / 1080, about 0.89. A rect without
// height gives 1 instead of a division by zero.
float Camera::Aspect(int screenWidth, int screenHeight) const {
    const float w = static_cast<float>(std::max(screenWidth, 1)) * rect.z;
    const float h = static_cast<float>(std::max(screenHeight, 1)) * rect.w;
    return h > 0.0f ? w / h : 1.0f;
}

RenderView Camera::MakeView(int screenWidth, int screenHeight) const {
    RenderView view;
    view.view = ViewMatrix();
    view.projection = ProjectionMatrix(Aspect(screenWidth, screenHeight));
    view.cameraPosition = transform->Position();
    view.viewport = rect;
    view.clearMode = clearFlags;
    view.clearColour = backgroundColor;
    view.layerMask = cullingMask;
    view.cullDistances = cullDistances;
    return view;
}

// Behind the camera clip.w is negative, so the division mirrors x and y; callers need to check z
// before using them. A point level with the camera has no projection and returns 0, 0. Straight
// ahead with a full rect at 1920 x 1080 gives 960, 540.
Vec3 Camera::WorldToScreenPoint(const Vec3& world) const {
    const int width = std::max(Screen::width, 1);
    const int height = std::max(Screen::height, 1);
    const Vec4 clip = ProjectionMatrix(Aspect(width, height)) * ViewMatrix() * Vec4(world, 1.0f);
    const float ahead = glm::dot(world - transform->Position(), transform->Forward());
    if (std::abs(clip.w) < 1e-8f) {
        return Vec3(0.0f, 0.0f, ahead);
    }
    const Vec2 ndc = Vec2(clip) / clip.w;
    const float x = (rect.x + (ndc.x * 0.5f + 0.5f) * rect.z) * static_cast<float>(width);
    const float y = (rect.y + (ndc.y * 0.5f + 0.5f) * rect.w) * static_cast<float>(height);
    return Vec3(x, y, ahead);
}

// Sorts a copy, so the caller can enable or disable cameras while walking the result.
std::vector<Camera*> Camera::AllCameras() {
    std::vector<Camera*> cameras = Enabled();
    std::stable_sort(cameras.begin(), cameras.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    return cameras;
}

Camera* Camera::Main() {
    for (Camera* camera : AllCameras()) {
        if (camera->gameObject->CompareTag("MainCamera")) {
            return camera;
        }
    }
    return nullptr;
}

}  // namespace engine
