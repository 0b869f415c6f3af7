// Physics tests: a clean engine with the physics system installed, an empty scene, builders for
// the usual objects, and a probe component that records the contact calls it hears.
#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "tests/support/SceneFixtures.h"

namespace testsupport {

/// Records every contact call its object hears, in order.
class ContactProbe : public engine::Component {
public:
    struct Heard {
        bool trigger = false;
        std::string other;      ///< the other object's name
        std::string otherTag;
        engine::Vec3 normal{0};
        float impulse = 0;
    };
    std::vector<Heard> heard;

    int Collisions() const { return Count(false); }
    int Triggers() const { return Count(true); }
    int CollisionsWith(const std::string& name) const { return Count(false, name); }
    int TriggersWith(const std::string& name) const { return Count(true, name); }

    void OnCollisionEnter(const engine::Collision& c) override {
        heard.push_back({false, c.gameObject->name, c.gameObject->tag, c.normal, c.impulse});
    }
    void OnTriggerEnter(engine::GameObject& other) override { heard.push_back({true, other.name, other.tag}); }

private:
    int Count(bool trigger, const std::string& name = "") const {
        int n = 0;
        for (const Heard& h : heard) n += h.trigger == trigger && (name.empty() || h.other == name);
        return n;
    }
};

class PhysicsFixture : public PhysicsSceneFixture {
public:
    // Builders, public so parameter tables can name them.
    static engine::PhysicsSystem& System() { return *engine::PhysicsSystem::Current(); }

    /// A static box: its top face is at position.y + size.y / 2.
    static engine::GameObject* StaticBox(const std::string& name, engine::Vec3 position, engine::Vec3 size) {
        engine::GameObject* o = engine::GameObject::Create(name);
        o->transform->SetPosition(position);
        o->AddComponent<engine::BoxCollider>()->SetSize(size);
        return o;
    }
    /// The broad flat ground most tests stand things on: top face at y = 0.
    static engine::GameObject* Ground() { return StaticBox("Ground", {0, -0.5f, 0}, {40, 1, 40}); }

    /// A dynamic box with a probe.
    static engine::GameObject* Crate(const std::string& name, engine::Vec3 position, engine::Vec3 size = engine::Vec3(1),
                                     float mass = 10) {
        engine::GameObject* o = engine::GameObject::Create(name);
        o->transform->SetPosition(position);
        o->AddComponent<engine::Rigidbody>()->SetMass(mass);
        o->AddComponent<engine::BoxCollider>()->SetSize(size);
        return o;
    }
    static engine::GameObject* Ball(const std::string& name, engine::Vec3 position, float radius = 0.5f) {
        engine::GameObject* o = engine::GameObject::Create(name);
        o->transform->SetPosition(position);
        o->AddComponent<engine::Rigidbody>()->SetMass(5);
        o->AddComponent<engine::SphereCollider>()->SetRadius(radius);
        return o;
    }
    static ContactProbe* Probe(engine::GameObject* o) { return o->AddComponent<ContactProbe>(); }
    static engine::Rigidbody* Body(engine::GameObject* o) { return o->GetComponent<engine::Rigidbody>(); }
    static float Height(engine::GameObject* o) { return o->transform->Position().y; }
};

}  // namespace testsupport
