#include "vehicle/ChaseCamera.h"

#include <cmath>
#include <optional>

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"

using engine::Vec3;

namespace vehicle {

namespace {

/// Closest static surface along the ray: moving bodies (the truck, its cargo) do not block the view.
std::optional<engine::RaycastHit> StaticHit(Vec3 from, const Vec3& to, std::uint32_t layers) {
    const Vec3 towards = to - from;
    const float length = glm::length(towards);
    if (length < 1e-4f) return std::nullopt;
    return engine::Physics::RaycastStatic(from, towards / length, length, layers);
}

Vec3 Flat(const Vec3& v) {
    Vec3 f(v.x, 0, v.z);
    const float length = glm::length(f);
    return length > 1e-4f ? f / length : Vec3(0);
}

}  // namespace

void ChaseCamera::SetTarget(engine::GameObject* target, View view) {
    target_ = target;
    view_ = view;
    if (target) {
        const Vec3 back = Flat(-target->transform->Forward());
        if (back != Vec3(0)) behind_ = back;
    }
}

void ChaseCamera::Reattach() {
    if (!target_) return;
    const Vec3 back = Flat(-target_->transform->Forward());
    if (back != Vec3(0)) behind_ = back;
    Place(1);
}

Vec3 ChaseCamera::Pivot() const { return target_->transform->Position() + Vec3(0, lookHeight, 0); }

Vec3 ChaseCamera::Wanted(const Vec3& behind) const {
    return target_->transform->Position() + behind * distance + Vec3(0, height, 0);
}

Vec3 ChaseCamera::Unblocked(const Vec3& place) const {
    // Nobody sees the view (a headless run): the camera needs no clear line to the truck.
    if (!engine::Screen::seen) return place;
    const Vec3 pivot = Pivot();
    Vec3 result = place;
    if (auto hit = StaticHit(pivot, place, obstacleLayers)) {
        const Vec3 direction = glm::normalize(place - pivot);
        result = pivot + direction * std::max(hit->distance - clearance, 0.0f);
    }
    // Keep above whatever ground lies under the camera.
    const Vec3 top(result.x, std::max(result.y, pivot.y) + 0.5f, result.z);
    if (auto ground = StaticHit(top, Vec3(result.x, result.y - clearance, result.z), obstacleLayers))
        result.y = std::max(result.y, ground->point.y + clearance);
    return result;
}

void ChaseCamera::Place(float blend) {
    engine::GameObject* target = target_.Get();
    if (!target) return;
    if (view_ == View::Mounted) {
        transform->SetPositionAndRotation(target->transform->Position(), target->transform->Rotation());
        placed_ = true;
        return;
    }
    const Vec3 wanted = Wanted(behind_);
    const Vec3 position = placed_ ? glm::mix(transform->Position(), wanted, blend) : wanted;
    // Only the place it is going to now matters: whatever lies between it and the target holds it back.
    const Vec3 clear = Unblocked(position);
    transform->SetPosition(clear);
    const Vec3 look = Pivot() - clear;
    if (glm::length(look) > 1e-3f) transform->LookAt(Pivot());
    placed_ = true;
}

void ChaseCamera::LateUpdate() {
    engine::GameObject* target = target_.Get();
    if (!target) return;
    const float dt = engine::Time::deltaTime;
    if (view_ == View::Chase) {
        const Vec3 back = Flat(-target->transform->Forward());
        if (back != Vec3(0)) {
            const float swing = 1 - std::exp(-turnSmoothing * dt);
            const Vec3 mixed = Flat(glm::mix(behind_, back, swing));
            behind_ = mixed != Vec3(0) ? mixed : back;
        }
    }
    Place(1 - std::exp(-positionSmoothing * dt));
}

}  // namespace vehicle
