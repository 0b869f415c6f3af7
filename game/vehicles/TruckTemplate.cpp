// TruckTemplate sections: layout; tuning; building the object tree (body parts, wheels, lights,
// driver's seat, cargo bay, components).
#include "game/vehicles/TruckTemplate.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "game/vehicles/VehicleContent.h"
#include "vehicle/Autopilot.h"
#include "vehicle/CargoBay.h"
#include "vehicle/DriveInput.h"
#include "vehicle/PlayerInput.h"
#include "vehicle/TruckController.h"

using engine::GameObject;
using engine::Scene;
using engine::Vec3;
using engine::Vec4;

namespace game {

namespace {

constexpr float g = 9.81f;
constexpr float maxRpm = 3000;          ///< rev/min, every engine
constexpr float topGear = 0.85f;        ///< ratio of the top gear
constexpr float rollingResistance = 0.012f;
constexpr float railThickness = 0.08f;  ///< m
constexpr float tyreWidth = 0.32f;      ///< m

float CabLength(TruckBody body) {
    switch (body) {
        case TruckBody::Pickup: return 1.9f;
        case TruckBody::Flatbed: return 2.0f;
        case TruckBody::Stake: return 2.1f;
        case TruckBody::Hauler: return 2.3f;
    }
    return 2.0f;
}

float CabHeight(TruckBody body) { return body == TruckBody::Pickup ? 1.1f : 1.45f; }

}  // namespace

// ---- layout ----

TruckLayout TruckTemplate::Layout(const TruckModel& model) {
    TruckLayout l;
    const float r = model.wheels.radius;
    const float cab = CabLength(model.body);
    l.width = model.bed.width + 2 * railThickness;
    l.length = 0.35f + cab + 0.15f + model.bed.length + 0.25f;
    l.floorHeight = 2 * r + 0.15f;
    l.cabFront = l.length / 2 - 0.35f;
    l.cabBack = l.cabFront - cab;
    l.cabTop = l.floorHeight + CabHeight(model.body);
    l.bedCentre = l.cabBack - 0.15f - model.bed.length / 2;
    l.frontAxle = l.cabFront - r - 0.15f;
    const float rear = l.bedCentre - 0.12f * model.bed.length;
    if (model.wheels.axles == 3) {
        const float spacing = 2 * r + 0.3f;
        l.rearAxles = {rear + spacing / 2, rear - spacing / 2};
    } else {
        l.rearAxles = {rear};
    }
    l.track = l.width - tyreWidth;
    // Engine, frame and axles keep the weight low; a little ahead of the middle of the wheelbase.
    const float middle = (l.frontAxle + rear) / 2;
    l.centreOfMass = {0, r + 0.4f, middle + 0.1f * (l.frontAxle - rear)};
    return l;
}

// ---- tuning ----

float TruckTemplate::BalanceSpeed(const TruckModel& model) {
    const float power = model.power * 1000 * vehicle::GearboxSettings{}.efficiency;  // W at the wheels
    const float rolling = rollingResistance * model.mass * g;
    const float drag = 0.5f * vehicle::ResistanceSettings{}.airDensity * model.dragArea;
    float lo = 0, hi = 150;
    for (int i = 0; i < 60; ++i) {
        const float v = (lo + hi) / 2;
        ((drag * v * v + rolling) * v > power ? hi : lo) = v;
    }
    return lo;
}

vehicle::TruckSettings TruckTemplate::Settings(const TruckModel& model) {
    vehicle::TruckSettings s;
    // Torque curve shape of a turbo diesel, scaled so its best power is the catalog's.
    vehicle::EngineSettings& e = s.engine;
    e.idleRpm = 800;
    e.launchRpm = 1300;
    e.maxRpm = maxRpm;
    e.torqueCurve = {{800, 0.6f}, {1200, 0.85f}, {1500, 1.0f}, {2200, 1.0f}, {3000, 0.8f}};
    const float unitPower = e.PeakPower();
    for (auto& p : e.torqueCurve) p.torque *= model.power / unitPower;
    e.engineBrakeTorque = 0.12f * e.TorqueAt(1500);

    // Geared so the governor comes in a little above the speed the power can hold.
    vehicle::GearboxSettings& box = s.gearbox;
    box.ratios = {4.6f, 2.8f, 1.8f, 1.25f, topGear};
    const float wheelTurn = BalanceSpeed(model) * 1.05f / model.wheels.radius;  // rad/s
    box.finalDrive = maxRpm * engine::Math::Pi / 30 / (wheelTurn * topGear);
    box.reverseRatio = 4.2f;
    box.upshiftRpm = 0.9f * maxRpm;
    box.downshiftRpm = 0.45f * maxRpm;
    box.shiftTime = model.mass > 5000 ? 0.45f : 0.3f;

    const float weight = model.mass * g;
    s.brakes.brakeForce = 0.8f * weight;
    s.brakes.handbrakeForce = 0.5f * weight;
    s.brakes.holdForce = 0.5f * weight;

    s.steering.maxAngle = model.wheels.axles == 3 ? 32.0f : 35.0f;
    s.steering.highSpeedAngle = 7;
    s.steering.highSpeed = 22;
    s.steering.rate = 80;

    vehicle::SuspensionSettings& susp = s.suspension;
    susp.travel = model.suspension.travel;
    susp.restLength = model.suspension.travel + 0.2f;
    susp.stiffness = model.suspension.stiffness;
    susp.compressionDamping = model.suspension.damping;
    susp.reboundDamping = model.suspension.damping * 1.3f;
    susp.antiRoll = model.suspension.antiRoll;
    susp.rollInfluence = 0.3f;

    s.tyres.radius = model.wheels.radius;
    s.tyres.width = tyreWidth;
    s.tyres.grip = model.grip;
    s.resistance.dragArea = model.dragArea;
    s.resistance.rollingResistance = rollingResistance;
    return s;
}

// ---- building ----

namespace {

struct Painter {
    Scene& scene;
    GameObject* root;

    /// A box part of the truck, drawn.
    GameObject* Part(const std::string& name, Vec3 centre, Vec3 size, Vec4 colour) {
        GameObject* part = scene.CreateObject(name, root->transform);
        part->transform->SetLocalPosition(centre);
        part->AddComponent<engine::MeshRenderer>(std::make_shared<engine::Mesh>(engine::MeshBuilder::Box(size)),
                                                 engine::Material::Shared(colour));
        return part;
    }
    /// A solid box of the truck's body, from its lowest corner to its highest (m, truck frame).
    /// An inner part (the bed's walls, inside the outline of chassis and cab) leaves the ground to them.
    void Solid(const std::string& name, Vec3 low, Vec3 high, float friction = 0.6f, bool inner = false) {
        GameObject* part = scene.CreateObject(name, root->transform);
        part->transform->SetLocalPosition((low + high) / 2.0f);
        auto* box = part->AddComponent<engine::BoxCollider>();
        box->SetSize(high - low);
        box->SetFriction(friction);
        box->SetMeetsGround(!inner);
    }
};

std::shared_ptr<engine::Material> Glow(Vec4 colour) {
    auto m = engine::Material::Coloured(colour);
    m->unlit = true;
    return m;
}

}  // namespace

engine::Template TruckTemplate::For(const TruckModel& model) {
    return [model](Scene& scene) -> GameObject* {
        const TruckLayout l = Layout(model);
        const float r = model.wheels.radius;
        const Vec4 dark{0.1f, 0.1f, 0.11f, 1};
        const Vec4 glass{0.12f, 0.18f, 0.24f, 0.45f};
        const Vec4 boards{0.45f, 0.33f, 0.2f, 1};

        GameObject* root = scene.CreateObject("PlayerCar");
        root->tag = "PlayerCar";
        auto* body = root->AddComponent<engine::Rigidbody>();
        body->SetMass(model.mass);
        body->SetCenterOfMass(l.centreOfMass);
        body->SetAngularDrag(0.05f);

        Painter p{scene, root};
        const float floorThickness = 0.12f;
        p.Part("Bed", {0, l.floorHeight - floorThickness / 2, l.bedCentre}, {l.width, floorThickness, model.bed.length}, boards);
        const float frameTop = l.floorHeight - floorThickness;
        const float frameBottom = r + 0.12f;
        p.Part("Frame", {0, (frameTop + frameBottom) / 2, (l.cabFront - 0.2f + l.bedCentre - model.bed.length / 2) / 2},
               {l.width * 0.55f, frameTop - frameBottom, l.cabFront - 0.2f - (l.bedCentre - model.bed.length / 2)}, model.trim);
        const float cabLength = l.cabFront - l.cabBack;
        const float cabBottom = r + 0.25f;
        p.Part("Cab", {0, (l.cabTop + cabBottom) / 2, (l.cabFront + l.cabBack) / 2},
               {l.width, l.cabTop - cabBottom, cabLength}, model.paint);
        p.Part("Windscreen", {0, l.cabTop - 0.4f, l.cabFront + 0.01f}, {l.width - 0.2f, 0.55f, 0.04f}, glass)->layer = glassLayer;
        p.Part("SideWindows", {0, l.cabTop - 0.38f, l.cabFront - cabLength * 0.35f}, {l.width + 0.02f, 0.5f, cabLength * 0.5f},
               glass)->layer = glassLayer;
        p.Part("Bumper", {0, r + 0.15f, l.length / 2 - 0.17f}, {l.width + 0.06f, 0.3f, 0.34f}, model.trim);
        p.Part("RearBumper", {0, r + 0.12f, -l.length / 2 + 0.1f}, {l.width, 0.2f, 0.2f}, model.trim);

        // Rails round the bed; the headboard stands higher to keep a load off the cab.
        const float rail = model.bed.rail;
        const float sideX = l.width / 2 - railThickness / 2;
        const float bedBack = l.bedCentre - model.bed.length / 2;
        if (rail > 0) {
            const float y = l.floorHeight + rail / 2;
            p.Part("RailLeft", {-sideX, y, l.bedCentre}, {railThickness, rail, model.bed.length}, model.paint);
            p.Part("RailRight", {sideX, y, l.bedCentre}, {railThickness, rail, model.bed.length}, model.paint);
            p.Part("Tailgate", {0, y, bedBack + railThickness / 2}, {l.width, rail, railThickness}, model.paint);
        }
        const float head = rail + 0.3f;
        p.Part("Headboard", {0, l.floorHeight + head / 2, l.bedCentre + model.bed.length / 2 - railThickness / 2},
               {l.width, head, railThickness}, model.trim);

        // The solid body is fewer, larger boxes than the drawn parts, as few as keep the bed a bed:
        // every box costs a contact test against the road and the ground each step. The chassis
        // (bumpers, frame, floor) comes first, so the body takes the bed's friction and the cargo
        // slides on it; the cab reaches out to the bumper's width. Together they span what the
        // drawn parts span, so the body's mass spreads (its inertia) as before. Round the bed the
        // walls stay as drawn: a load meets what it met before.
        const float halfWidth = l.width / 2;
        const float cabHalfWidth = (l.width + 0.06f) / 2;
        p.Solid("ChassisBody", {-halfWidth, r, -l.length / 2}, {halfWidth, l.floorHeight, l.length / 2},
                model.bed.grip);
        p.Solid("CabBody", {-cabHalfWidth, l.floorHeight, l.cabBack}, {cabHalfWidth, l.cabTop, l.cabFront});
        const float bedFront = bedBack + model.bed.length;
        p.Solid("HeadboardBody", {-halfWidth, l.floorHeight, bedFront - railThickness}, {halfWidth, l.floorHeight + head, bedFront},
                0.6f, true);
        if (rail > 0) {
            const float top = l.floorHeight + rail;
            const float bedEnd = bedBack + model.bed.length;
            p.Solid("RailLeftBody", {-halfWidth, l.floorHeight, bedBack}, {-halfWidth + railThickness, top, bedEnd}, 0.6f, true);
            p.Solid("RailRightBody", {halfWidth - railThickness, l.floorHeight, bedBack}, {halfWidth, top, bedEnd}, 0.6f, true);
            p.Solid("TailgateBody", {-halfWidth, l.floorHeight, bedBack}, {halfWidth, top, bedBack + railThickness}, 0.6f, true);
        }

        // Lights: what the level switches off in the rain.
        GameObject* lights = scene.CreateObject("Lights", root->transform);
        auto lamp = [&](const std::string& name, Vec3 at, Vec4 colour) {
            GameObject* o = scene.CreateObject(name, lights->transform);
            o->transform->SetLocalPosition(at);
            o->AddComponent<engine::MeshRenderer>(std::make_shared<engine::Mesh>(engine::MeshBuilder::Box({0.3f, 0.18f, 0.05f})),
                                                  Glow(colour));
        };
        for (float side : {-1.0f, 1.0f}) {
            lamp(side < 0 ? "HeadlightLeft" : "HeadlightRight", {side * (l.width / 2 - 0.25f), r + 0.45f, l.length / 2 + 0.01f},
                 {1, 0.97f, 0.8f, 1});
            lamp(side < 0 ? "TaillightLeft" : "TaillightRight", {side * (l.width / 2 - 0.2f), r + 0.3f, -l.length / 2},
                 {0.9f, 0.08f, 0.05f, 1});
        }

        // The driver sits on the left, eyes a little under the roof.
        GameObject* seat = scene.CreateObject("DriverCam", root->transform);
        seat->tag = "DriverCam";
        seat->transform->SetLocalPosition({-l.width / 4, l.cabTop - 0.35f, l.cabBack + cabLength * 0.45f});

        GameObject* bay = scene.CreateObject("GoodsSpawnPoint", root->transform);
        bay->tag = "GoodsSpawnPoint";
        bay->transform->SetLocalPosition({0, l.floorHeight, l.bedCentre});
        auto* cargoBay = bay->AddComponent<vehicle::CargoBay>();
        cargoBay->size = {model.bed.width, model.bed.rail + 1.6f, model.bed.length};

        // Wheels: drawn where the controller puts them each frame.
        const vehicle::TruckSettings settings = Settings(model);
        auto* controller = root->AddComponent<vehicle::TruckController>();
        controller->settings = settings;
        std::vector<float> axles{l.frontAxle};
        axles.insert(axles.end(), l.rearAxles.begin(), l.rearAxles.end());
        const int wheelCount = static_cast<int>(axles.size()) * 2;
        const float sag = g / (static_cast<float>(wheelCount) * settings.suspension.stiffness);
        const float hardY = r + settings.suspension.restLength - sag;
        auto tyre = std::make_shared<engine::Mesh>(engine::MeshBuilder::Cylinder(r, tyreWidth, 20));
        auto hub = std::make_shared<engine::Mesh>(engine::MeshBuilder::Cylinder(r * 0.55f, tyreWidth + 0.02f, 12));
        for (size_t a = 0; a < axles.size(); ++a)
            for (float side : {-1.0f, 1.0f}) {
                GameObject* wheel = scene.CreateObject("Wheel" + std::to_string(controller->wheels.size()), root->transform);
                wheel->transform->SetLocalPosition({side * l.track / 2, r, axles[a]});
                for (auto [name, mesh, colour] : {std::tuple{"Tyre", tyre, dark}, std::tuple{"Hub", hub, Vec4(0.75f, 0.75f, 0.72f, 1)}}) {
                    GameObject* part = scene.CreateObject(name, wheel->transform);
                    part->transform->SetLocalEulerAngles({0, 0, 90});
                    part->AddComponent<engine::MeshRenderer>(mesh, engine::Material::Shared(colour));
                }
                vehicle::WheelPlacement w;
                w.hardPoint = {side * l.track / 2, hardY, axles[a]};
                w.steered = a == 0;
                w.driven = a > 0;
                w.handbrake = a > 0;
                w.axle = static_cast<int>(a);
                w.visual = wheel;
                controller->wheels.push_back(w);
            }

        root->AddComponent<vehicle::DriveInput>();
        root->AddComponent<vehicle::PlayerInput>();
        // Off until asked ("autopilot on"), and until whoever builds the road gives it the centre line.
        root->AddComponent<vehicle::Autopilot>()->SetEnabled(false);
        auto* sound = root->AddComponent<engine::AudioSource>();
        engine::SoundBank& sounds = engine::AudioSystem::Instance().Sounds();
        sound->loop = true;
        sound->volume = 0.6f;
        sound->playOnAwake = sounds.Has("engine");
        if (sounds.Has("engine")) sound->clip = sounds.Get("engine");
        controller->engineSound = sound;
        return root;
    };
}

std::vector<engine::Template> TruckTemplate::All() {
    std::vector<engine::Template> all;
    for (const TruckModel& model : VehicleContent::Trucks().Trucks()) all.push_back(For(model));
    return all;
}

}  // namespace game
