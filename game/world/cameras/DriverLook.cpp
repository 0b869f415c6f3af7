/*
 * Lets two writers take turns on one mount's rotation. While the turner's Swipe flag is on,
 * FirstPersonCamera sets the mount from its yaw and Update here stands back; once it is off,
 * Update eases the local rotation to identity. BeginLook loads the turner's yaw before switching
 * it on, because the turner adds pointer movement to whatever yaw it holds.
 */
#include "game/world/cameras/DriverLook.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/world/cameras/FirstPersonCamera.h"

namespace game {

void DriverLook::Awake() {
    turner_ = gameObject->GetComponent<FirstPersonCamera>();
    if (!turner_) turner_ = gameObject->AddComponent<FirstPersonCamera>();
    turner_->MParent = gameObject;
}

void DriverLook::BeginLook() {
    if (!turner_) return;
    // The heading of the view's forward line: on a slope the Euler yaw of a pitched mount is not it.
    const engine::Vec3 forward = transform->Forward();
    // Yaw counts from +z towards +x: a forward of (0, 0, 1) gives 0 degrees, (1, 0, 0) gives 90.
    turner_->yaw = glm::degrees(std::atan2(forward.x, forward.z));
    turner_->SwipeEnabler();
}

void DriverLook::EndLook() {
    if (turner_) turner_->SwipeDisable();
}

bool DriverLook::Looking() const { return turner_ && turner_->Swipe; }

void DriverLook::Update() {
    if (Looking()) return;
    const engine::Quat ahead(1, 0, 0, 0);
    // A quaternion and its negative are the same rotation, hence the abs. The dot is the cosine of
    // half the angle, so the view snaps ahead within about 0.16 degrees.
    if (std::abs(glm::dot(transform->LocalRotation(), ahead)) > 0.999999f) {
        if (transform->LocalRotation() != ahead) transform->SetLocalRotation(ahead);
        return;
    }
    const float dt = engine::Time::deltaTime;
    // Exponential easing, independent of the frame rate: with 0.25 s, a 1/60 s frame covers about
    // 6.4 % of what is left. Zero or less returns at once.
    const float share = returnTime > 0 ? 1 - std::exp(-dt / returnTime) : 1;
    transform->SetLocalRotation(glm::slerp(transform->LocalRotation(), ahead, share));
}

void LookAroundArea::OnPointerDown(engine::Vec2) {
    if (DriverLook* l = look.Get()) l->BeginLook();
}

void LookAroundArea::OnPointerUp(engine::Vec2) {
    if (DriverLook* l = look.Get()) l->EndLook();
}

// An area switched off mid-press must end the look itself, or the turner stays on and the view
// does not return.
void LookAroundArea::OnDisable() {
    if (DriverLook* l = look.Get()) l->EndLook();
}

}  // namespace game
