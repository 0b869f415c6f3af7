/*
 * Builds the scene objects of a cargo load. For returns a function that, run on a scene, makes a
 * bare root and under it one crate per piece, with body, collider, box mesh and slats; a
 * dinosaur's crate also gets the animal. All does this for the whole catalog. Physics sits on the
 * crates alone: what Shape makes is a drawn child that follows its parent.
 */
#include "game/vehicles/CargoTemplate.h"

#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "game/vehicles/VehicleContent.h"

using engine::GameObject;
using engine::Scene;
using engine::Vec3;
using engine::Vec4;

namespace game {

namespace {

/// A drawn part, no collider.
GameObject* Shape(Scene& scene, GameObject* parent, const std::string& name, engine::Mesh mesh, Vec3 at, Vec4 colour,
                  Vec3 euler = Vec3(0), Vec3 scale = Vec3(1)) {
    GameObject* o = scene.CreateObject(name, parent->transform);
    o->transform->SetLocalPosition(at);
    o->transform->SetLocalEulerAngles(euler);
    o->transform->SetLocalScale(scale);
    o->AddComponent<engine::MeshRenderer>(std::make_shared<engine::Mesh>(std::move(mesh)), engine::Material::Shared(colour));
    return o;
}

/// The dinosaur looking out of the top of its crate: a neck and head, with the marks of its kind.
void Dinosaur(Scene& scene, GameObject* crate, const CargoItem& item) {
    using engine::MeshBuilder;
    const Vec3 s = item.size;
    // Parts are placed from the crate's centre, so its lid is at half the height. For a crate 2 m
    // high, top is 1 and neck 0.7, and the neck's centre comes to 1 + 0.35 - 0.05 = 1.3: the 0.05
    // sinks its foot into the lid so that no gap shows.
    const float top = s.y / 2;
    const Vec4 skin = item.skin;
    const Vec4 horn{0.92f, 0.88f, 0.75f, 1};
    const float neck = s.y * 0.35f;
    Shape(scene, crate, "Neck", MeshBuilder::Cylinder(s.x * 0.12f, neck, 10), {0, top + neck / 2 - 0.05f, s.z * 0.2f}, skin);
    const float head = s.x * 0.2f;
    GameObject* h = Shape(scene, crate, "Head", MeshBuilder::Sphere(head, 8, 12), {0, top + neck, s.z * 0.28f}, skin, Vec3(0),
                          {1, 0.8f, 1.5f});
    // The eyes are children of the head, so its scale (1, 0.8, 1.5) stretches their offsets too:
    // head * 0.5 forward becomes 0.75 of the head's radius.
    Shape(scene, h, "EyeLeft", MeshBuilder::Sphere(head * 0.15f, 6, 8), {-head * 0.55f, head * 0.3f, head * 0.5f}, {0.05f, 0.05f, 0.05f, 1});
    Shape(scene, h, "EyeRight", MeshBuilder::Sphere(head * 0.15f, 6, 8), {head * 0.55f, head * 0.3f, head * 0.5f}, {0.05f, 0.05f, 0.05f, 1});
    // The names must match the catalog's spelling exactly; another species gets the neck, head and
    // eyes without further marks.
    if (item.species == "Triceratops") {
        Shape(scene, crate, "Frill", MeshBuilder::Cylinder(head * 1.3f, 0.06f, 14), {0, top + neck + head * 0.4f, s.z * 0.2f}, skin,
              {70, 0, 0});
        for (float x : {-0.5f, 0.5f})
            Shape(scene, h, "Horn", MeshBuilder::Cone(head * 0.15f, head * 0.9f, 8), {x * head, head * 0.6f, head * 0.6f},
                  horn, {60, 0, 0});
    } else if (item.species == "Stegosaurus") {
        // Four plates along the back, at -0.35, -0.18, -0.01 and 0.16 of the crate's length, which
        // stops short of the neck's centre at 0.2.
        for (int i = 0; i < 4; ++i)
            Shape(scene, crate, "Plate", MeshBuilder::Box({0.05f, 0.35f, 0.3f}),
                  {0, top + 0.12f, -s.z * 0.35f + static_cast<float>(i) * s.z * 0.17f}, {0.8f, 0.45f, 0.2f, 1});
    } else if (item.species == "Raptor") {
        Shape(scene, crate, "Tail", MeshBuilder::Cone(s.x * 0.1f, s.z * 0.5f, 8), {0, top + 0.08f, -s.z * 0.3f}, skin, {-80, 0, 0});
    }
}

}  // namespace

engine::Template CargoTemplate::For(const CargoLoad& load) {
    // The load is captured by value, so the template can be run after the catalog or the caller's
    // load is gone.
    return [load](Scene& scene) -> GameObject* {
        GameObject* root = scene.CreateObject("Goods");
        root->tag = "Goods";
        const Vec4 slats{0.42f, 0.29f, 0.16f, 1};
        for (size_t i = 0; i < load.items.size(); ++i) {
            const CargoItem& item = load.items[i];
            GameObject* crate = scene.CreateObject((item.kind == CargoKind::Dino ? "DinoCrate" : "Crate") + std::to_string(i),
                                                   root->transform);
            crate->tag = "Goods";
            // A hair above the floor, so it settles onto the bed rather than starting inside it.
            crate->transform->SetLocalPosition(item.offset + Vec3(0, item.size.y / 2 + 0.01f, 0));
            auto* body = crate->AddComponent<engine::Rigidbody>();
            body->SetMass(item.mass);
            auto* box = crate->AddComponent<engine::BoxCollider>();
            // The collider keeps the bare crate size. The slats stand out 1 cm on each side but
            // are only drawn, so they do not push against neighbouring pieces.
            box->SetSize(item.size);
            box->SetFriction(item.grip);
            crate->AddComponent<engine::MeshRenderer>(std::make_shared<engine::Mesh>(engine::MeshBuilder::Box(item.size)),
                                                     engine::Material::Shared(item.colour));
            // Dark slats across the sides, so a crate reads as a crate.
            for (float y : {-0.3f, 0.3f})
                Shape(scene, crate, "Slat", engine::MeshBuilder::Box({item.size.x + 0.02f, 0.08f, item.size.z + 0.02f}),
                      {0, y * item.size.y, 0}, slats);
            if (item.kind == CargoKind::Dino) Dinosaur(scene, crate, item);
        }
        return root;
    };
}

std::vector<engine::Template> CargoTemplate::All() {
    std::vector<engine::Template> all;
    for (const CargoLoad& load : VehicleContent::Cargo().Loads()) all.push_back(For(load));
    return all;
}

}  // namespace game
