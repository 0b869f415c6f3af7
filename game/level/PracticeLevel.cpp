/*
 * Builds a complete small level in code: a straight road with checkpoints and a finish, a truck
 * and a crate. Content hands them over as templates, functions that build their object in the
 * scene they are given. The pieces share one set of measures: the road's top is y = 0, driving
 * goes towards +z, and the truck's origin is at the bottom of its tyres. Tags tie them to the game
 * code, which recognises the start, the gates, the truck and the cargo by them.
 */
#include "game/level/PracticeLevel.h"

#include <memory>
#include <string>
#include <tuple>

#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "game/level/LevelFailScript.h"
#include "vehicle/PlayerInput.h"
#include "vehicle/TruckController.h"

using namespace engine;

namespace game {

namespace {

GameObject* Part(Transform* parent, const std::string& name, Vec3 position, Vec3 euler = Vec3(0)) {
    GameObject* object = GameObject::Create(name, parent);
    object->transform->SetLocalPosition(position);
    object->transform->SetLocalEulerAngles(euler);
    return object;
}

// Mesh and collider get the same size, so what is seen is what is hit. A block that is not solid
// has no collider and is pure scenery.
GameObject* Block(Transform* parent, const std::string& name, Vec3 position, Vec3 size, Vec4 colour, bool solid) {
    GameObject* object = Part(parent, name, position);
    object->AddComponent<MeshRenderer>(std::make_shared<Mesh>(MeshBuilder::Box(size)), Material::Shared(colour));
    if (solid) object->AddComponent<BoxCollider>()->SetSize(size);
    return object;
}

/// An arch over the road with a trigger across it, tagged for what it marks.
void Gate(Transform* parent, const std::string& name, const std::string& tag, float z, Vec4 banner) {
    // Tag and trigger sit on the same object because PlayerTruck checks the tag of the object it
    // enters. A checkpoint gate also becomes the RespawnPoint, so its origin is kept in the middle
    // of the road at surface height, facing along it.
    GameObject* gate = Part(parent, name, {0, 0, z});
    gate->tag = tag;
    auto* trigger = gate->AddComponent<BoxCollider>();
    trigger->SetTrigger(true);
    trigger->SetSize({PracticeLevel::roadWidth + 2, 6, 2});
    trigger->SetCenter({0, 3, 0});
    const Vec4 post{0.86f, 0.86f, 0.82f, 1};
    // The posts stand 1 m outside the road's edges, at the ends of the trigger, so a truck on the
    // road cannot pass beside it.
    for (float x : {-PracticeLevel::roadWidth / 2 - 1, PracticeLevel::roadWidth / 2 + 1})
        Block(gate->transform, "Post", {x, 3, 0}, {0.5f, 6, 0.5f}, post, false);
    Block(gate->transform, "Banner", {0, 5.4f, 0}, {PracticeLevel::roadWidth + 2.5f, 1.2f, 0.3f}, banner, false);
}

}  // namespace

LevelContent PracticeLevel::Content() {
    LevelContent content;
    // Every slot gets the same track, crate and time budget, so the three lists stay equally long
    // and each level number finds an entry in all of them. Themes and level names stay empty.
    content.levels.assign(levelSlots, Level());
    content.trucks = {Truck()};
    content.cargo.assign(levelSlots, Crate());
    content.levelTime.assign(levelSlots, timeBudget);
    return content;
}

Template PracticeLevel::Level() {
    return [](Scene& scene) {
        GameObject* root = scene.CreateObject("PracticeLevel");
        // Static, so the noise textures are generated at the first spawn and shared by later ones.
        static auto asphalt = Material::Textured(Texture::Noise(64, 5, {0.17f, 0.17f, 0.19f, 1}, {0.29f, 0.29f, 0.31f, 1}),
                                                 {2, roadLength / 10});
        static auto grass = Material::Textured(Texture::Noise(128, 9, {0.26f, 0.5f, 0.2f, 1}, {0.33f, 0.57f, 0.25f, 1}, 12),
                                               {40, 40});
        // The road: its top at y = 0 from z = -20 on.
        GameObject* road = Part(root->transform, "Road", {0, -0.5f, roadLength / 2 - 20});
        road->AddComponent<MeshRenderer>(std::make_shared<Mesh>(MeshBuilder::Box({roadWidth, 1, roadLength})), asphalt);
        road->AddComponent<BoxCollider>()->SetSize({roadWidth, 1, roadLength});
        // Positions are relative to the road's centre at y = -0.5, so 0.51 puts the line at 0.01;
        // being 0.02 thick, it rests on the surface instead of vanishing inside it.
        for (float x : {-roadWidth / 2 + 0.3f, roadWidth / 2 - 0.3f})
            Block(road->transform, "EdgeLine", {x, 0.51f, 0}, {0.2f, 0.02f, roadLength}, {0.95f, 0.95f, 0.9f, 1}, false);

        // The ground 3 m below the road is the fail zone: cargo or truck touching it is off the road.
        GameObject* ground = Part(root->transform, "Ground", {0, -3.5f, roadLength / 2 - 20});
        ground->AddComponent<MeshRenderer>(std::make_shared<Mesh>(MeshBuilder::Box({600, 1, 800})), grass);
        ground->AddComponent<BoxCollider>()->SetSize({600, 1, 800});
        // On the object that has the collider, so it receives the ground's collisions.
        ground->AddComponent<LevelFailScript>();

        Part(root->transform, "StartPos", {0, 0.6f, 0})->tag = "StartPos";
        GameObject* overview = Part(root->transform, "StartCamera", {-16, 12, -22}, {22, 35, 0});
        overview->tag = "StartCamera";
        overview->AddComponent<Camera>();
        GameObject* side = Part(root->transform, "SecondCamera", {9, 2.5f, 8}, {8, -125, 0});
        side->tag = "SecondCamera";
        // Starts disabled, so the overview camera has the picture until the introduction switches
        // over.
        side->AddComponent<Camera>()->SetEnabled(false);

        Gate(root->transform, "Checkpoint1", "Checkpoint", roadLength * 0.3f, {0.1f, 0.55f, 0.95f, 1});
        Gate(root->transform, "Checkpoint2", "Checkpoint", roadLength * 0.6f, {0.1f, 0.55f, 0.95f, 1});
        // The road ends at roadLength - 20, which leaves 20 m beyond the finish for the truck to
        // roll on while the complete page is coming.
        Gate(root->transform, "Finish", "LevelCompleteCol", roadLength - 40, {0.95f, 0.95f, 0.95f, 1});

        // Cones along the edges every 25 m, so speed shows.
        for (float z = 10; z < roadLength - 20; z += 25)
            for (float x : {-roadWidth / 2 - 1.2f, roadWidth / 2 + 1.2f}) {
                GameObject* cone = Part(root->transform, "Cone", {x, -2.55f, z});
                cone->AddComponent<MeshRenderer>(std::make_shared<Mesh>(MeshBuilder::Cone(0.5f, 1.2f, 12)),
                                                 Material::Shared({1.0f, 0.5f, 0.05f, 1}));
            }
        return root;
    };
}

Template PracticeLevel::Truck() {
    return [](Scene& scene) {
        GameObject* truck = scene.CreateObject("PracticeTruck");
        truck->tag = "PlayerCar";
        auto* body = truck->AddComponent<Rigidbody>();
        body->SetMass(3000);
        // Below the chassis box's centre at 1.1, which makes the truck harder to tip over in
        // bends.
        body->SetCenterOfMass({0, 0.9f, 0});
        auto* chassis = truck->AddComponent<BoxCollider>();
        chassis->SetSize({2.2f, 0.6f, 6});
        chassis->SetCenter({0, 1.1f, 0});
        // Bed floor and rails, part of the body: the cargo rides in between.
        for (auto [name, centre, size] : {std::tuple{"BedFloor", Vec3(0, 1.45f, -1), Vec3(2.3f, 0.1f, 3.6f)},
                                          std::tuple{"RailLeft", Vec3(-1.1f, 1.75f, -1), Vec3(0.1f, 0.5f, 3.6f)},
                                          std::tuple{"RailRight", Vec3(1.1f, 1.75f, -1), Vec3(0.1f, 0.5f, 3.6f)},
                                          std::tuple{"Tailboard", Vec3(0, 1.75f, -2.75f), Vec3(2.3f, 0.5f, 0.1f)}})
            Block(truck->transform, name, centre, size, {0.55f, 0.36f, 0.18f, 1}, true);
        // The cab's rear face, at z = 2.0 - 0.95 = 1.05, closes the front of the cargo bed.
        Block(truck->transform, "Cab", {0, 2.0f, 2.0f}, {2.3f, 1.6f, 1.9f}, {0.85f, 0.2f, 0.15f, 1}, true);

        auto* controller = truck->AddComponent<vehicle::TruckController>();
        controller->settings.tyres.radius = 0.45f;
        // With the tyres just touching the road the wheel centres are 0.45 m up, so each hard
        // point sits 8 cm less than restLength above its wheel and the springs start slightly
        // compressed. A restLength of 0.4 would give 0.77. Changing the tyre radius means changing
        // every 0.45 here together.
        const float hardY = 0.45f + controller->settings.suspension.restLength - 0.08f;
        auto tyre = std::make_shared<Mesh>(MeshBuilder::Cylinder(0.45f, 0.3f, 16));
        auto rubber = Material::Shared({0.1f, 0.1f, 0.1f, 1});
        for (float z : {2.0f, -2.0f})
            for (float x : {-0.95f, 0.95f}) {
                vehicle::WheelPlacement wheel;
                wheel.hardPoint = {x, hardY, z};
                // The axle at z = 2 steers; the one at z = -2 takes both the drive and the
                // handbrake.
                wheel.steered = z > 0;
                wheel.driven = wheel.handbrake = z < 0;
                wheel.axle = z > 0 ? 0 : 1;
                wheel.visual = Part(truck->transform, "Wheel", {x, 0.45f, z});
                // The quarter turn that lays the cylinder on its side is on a child, so the wheel
                // object's own rotation stays free.
                Part(wheel.visual->transform, "Tyre", Vec3(0), {0, 0, 90})->AddComponent<MeshRenderer>(tyre, rubber);
                controller->wheels.push_back(wheel);
            }
        truck->AddComponent<vehicle::PlayerInput>();

        GameObject* lights = Part(truck->transform, "Lights", {0, 1.4f, 3.0f});
        for (float x : {-0.8f, 0.8f}) Block(lights->transform, "Lamp", {x, 0, 0}, {0.35f, 0.25f, 0.05f}, {1, 0.95f, 0.7f, 1}, false);
        Part(truck->transform, "DriverCam", {-0.45f, 2.4f, 2.1f})->tag = "DriverCam";
        // A child of the truck, so a replacement cargo appears above the bed wherever the truck
        // was put down. At 2.3 the 1.2 m crate has its underside at 1.7 and drops 0.2 m onto the
        // bed floor, whose top is at 1.5.
        Part(truck->transform, "GoodsSpawnPoint", {0, 2.3f, -1})->tag = "GoodsSpawnPoint";
        return truck;
    };
}

Template PracticeLevel::Crate() {
    return [](Scene& scene) {
        GameObject* crate = scene.CreateObject("PracticeCrate");
        // LevelFailScript reacts to this tag, so a crate that falls off the road and hits the
        // ground ends the level.
        crate->tag = "Goods";
        crate->AddComponent<Rigidbody>()->SetMass(150);
        crate->AddComponent<BoxCollider>()->SetSize({1.2f, 1.2f, 1.2f});
        static auto wood = Material::Textured(Texture::Checker(32, 4, {0.62f, 0.42f, 0.2f, 1}, {0.52f, 0.34f, 0.15f, 1}));
        crate->AddComponent<MeshRenderer>(std::make_shared<Mesh>(MeshBuilder::Box({1.2f, 1.2f, 1.2f})), wood);
        return crate;
    };
}

}  // namespace game
