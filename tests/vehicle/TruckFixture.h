// Vehicle tests: a clean engine with physics, flat ground, and a plain test truck: a 3 t box on four
// wheels, front steered, rear driven. Time runs in frames of one physics step.
#pragma once
#include <string>

#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "tests/support/SceneFixtures.h"
#include "vehicle/DriveInput.h"
#include "vehicle/TruckController.h"

namespace testsupport {

constexpr double kStep = 0.02;

inline void Drive(double seconds) { StepSeconds(seconds, kStep); }

class TruckFixture : public PhysicsSceneFixture {
public:
    static constexpr float mass = 3000;       ///< kg
    static constexpr float wheelRadius = 0.45f;  ///< m

    static engine::GameObject* Box(const std::string& name, engine::Vec3 position, engine::Vec3 size) {
        engine::GameObject* o = engine::GameObject::Create(name);
        o->transform->SetPosition(position);
        o->AddComponent<engine::BoxCollider>()->SetSize(size);
        return o;
    }
    /// Flat ground made of triangles, as roads are (a ray meets triangles exactly, a box only to within a
    /// centimetre or so): `size` metres square, its top at y = 0, centred under `centre`.
    static engine::GameObject* Ground(float size = 600, engine::Vec3 centre = engine::Vec3(0)) {
        engine::GameObject* o = engine::GameObject::Create("Ground");
        o->transform->SetPosition(centre);
        const float h = size / 2;
        o->AddComponent<engine::MeshCollider>()->SetMesh({{-h, 0, -h}, {h, 0, -h}, {h, 0, h}, {-h, 0, h}}, {0, 2, 1, 0, 3, 2});
        return o;
    }

    /// The test truck at `position` (its origin at road level under the middle of the body), facing +z.
    static engine::GameObject* Truck(engine::Vec3 position = {0, 0, 0}, bool withWheelVisuals = false) {
        engine::GameObject* truck = engine::GameObject::Create("Truck");
        truck->transform->SetPosition(position);
        auto* body = truck->AddComponent<engine::Rigidbody>();
        body->SetMass(mass);
        body->SetCenterOfMass({0, 0.9f, 0});
        auto* shape = truck->AddComponent<engine::BoxCollider>();
        shape->SetSize({2.2f, 1.2f, 6});
        shape->SetCenter({0, 1.3f, 0});
        auto* controller = truck->AddComponent<vehicle::TruckController>();
        controller->settings.tyres.radius = wheelRadius;
        const float hardY = 0.45f + controller->settings.suspension.restLength - 0.08f;
        int i = 0;
        for (float z : {2.0f, -2.0f})
            for (float x : {-0.95f, 0.95f}) {
                vehicle::WheelPlacement w;
                w.hardPoint = {x, hardY, z};
                w.steered = z > 0;
                w.driven = z < 0;
                w.handbrake = z < 0;
                w.axle = z > 0 ? 0 : 1;
                if (withWheelVisuals) w.visual = engine::GameObject::Create("Wheel" + std::to_string(i), truck->transform);
                controller->wheels.push_back(w);
                ++i;
            }
        return truck;
    }
    static vehicle::TruckController& Controller(engine::GameObject* truck) {
        return *truck->GetComponent<vehicle::TruckController>();
    }
    static vehicle::DriveCommand& Command(engine::GameObject* truck) {
        return truck->GetComponent<vehicle::DriveInput>()->command;
    }
    static engine::Rigidbody& Body(engine::GameObject* truck) { return *truck->GetComponent<engine::Rigidbody>(); }
    static float KmH(float metresPerSecond) { return metresPerSecond * 3.6f; }
};

}  // namespace testsupport
