/*
 * Passes each call on to the system that PhysicsSystem::Current() returns, looked up anew every
 * time, so no pointer is held here between calls. With no system, queries come back empty and
 * changes are dropped, not saved for a system installed later.
 */
#include "engine/physics/Physics.h"

#include "engine/physics/PhysicsSystem.h"

namespace engine {

std::optional<RaycastHit> Physics::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                                           std::uint32_t layerMask, bool hitTriggers) {
    PhysicsSystem* system = PhysicsSystem::Current();
    if (!system) return std::nullopt;
    return system->Raycast(origin, direction, maxDistance, layerMask, hitTriggers);
}

std::optional<RaycastHit> Physics::RaycastStatic(const Vec3& origin, const Vec3& direction, float maxDistance,
                                                 std::uint32_t layerMask) {
    PhysicsSystem* system = PhysicsSystem::Current();
    if (!system) return std::nullopt;
    // The last two arguments leave triggers out and limit the ray to static scenery.
    return system->Raycast(origin, direction, maxDistance, layerMask, false, true);
}

std::vector<GameObject*> Physics::OverlapSphere(const Vec3& center, float radius, std::uint32_t layerMask,
                                                bool hitTriggers) {
    PhysicsSystem* system = PhysicsSystem::Current();
    if (!system) return {};
    return system->OverlapSphere(center, radius, layerMask, hitTriggers);
}

Vec3 Physics::gravity() {
    PhysicsSystem* system = PhysicsSystem::Current();
    // With no system this is the gravity of default-constructed settings, not a value given
    // earlier to SetGravity.
    return system ? system->World().GetGravity() : PhysicsSettings{}.gravity;
}

void Physics::SetGravity(const Vec3& gravity) {
    if (PhysicsSystem* system = PhysicsSystem::Current()) system->World().SetGravity(gravity);
}

void Physics::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
    if (PhysicsSystem* system = PhysicsSystem::Current()) system->IgnoreLayerCollision(layerA, layerB, ignore);
}

bool Physics::GetIgnoreLayerCollision(int layerA, int layerB) {
    PhysicsSystem* system = PhysicsSystem::Current();
    // With no system no pair counts as ignored, whatever was asked for before.
    return system && system->GetIgnoreLayerCollision(layerA, layerB);
}

}  // namespace engine
