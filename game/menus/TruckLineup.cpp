/*
 * Turns catalog trucks into showroom entries whose models are built late: each entry carries a
 * closure that assembles boxes and cylinders under a new root when it is called with a scene.
 * Trucks() takes the replaced source or the catalog and limits the length. Part positions come
 * from TruckTemplate::Layout and the wheel radius, with y up from the road, x across the truck and
 * z towards its front.
 */
#include "game/menus/TruckLineup.h"

#include <memory>
#include <tuple>

#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "game/session/GameEnums.h"
#include "game/vehicles/TruckTemplate.h"
#include "game/vehicles/VehicleContent.h"

using namespace engine;

namespace game {

namespace {

// A function-local static is built on first use, so SetSource works even before main.
TruckLineup::Source& CurrentSource() {
    static TruckLineup::Source source;
    return source;
}

constexpr float railThickness = 0.08f;  ///< m, as on the driven truck
constexpr float tyreWidth = 0.32f;      ///< m

// Adds box parts under one parent. It holds a bare reference and pointer, so it must not outlive
// the build that made it.
struct ModelPainter {
    Scene& scene;
    Transform* parent;
    GameObject* Box(const std::string& name, Vec3 centre, Vec3 size, std::shared_ptr<Material> material) {
        GameObject* part = scene.CreateObject(name, parent);
        part->transform->SetLocalPosition(centre);
        part->AddComponent<MeshRenderer>(std::make_shared<Mesh>(MeshBuilder::Box(size)), std::move(material));
        return part;
    }
    GameObject* Box(const std::string& name, Vec3 centre, Vec3 size, Vec4 colour) {
        return Box(name, centre, size, Material::Shared(colour));
    }
};

std::shared_ptr<Material> Glow(Vec4 colour) {
    auto material = Material::Coloured(colour);
    material->unlit = true;
    return material;
}

}  // namespace

std::vector<ShowroomTruck> TruckLineup::Trucks() {
    std::vector<ShowroomTruck> trucks = CurrentSource() ? CurrentSource()() : FromCatalog();
    // Resized only when too long, since resize would pad a shorter lineup with nameless, free
    // trucks.
    if (trucks.size() > static_cast<size_t>(GameEnums::truckSlots)) trucks.resize(GameEnums::truckSlots);
    return trucks;
}

void TruckLineup::SetSource(Source source) { CurrentSource() = std::move(source); }

std::vector<ShowroomTruck> TruckLineup::FromCatalog() {
    std::vector<ShowroomTruck> trucks;
    for (const TruckModel& truck : VehicleContent::Trucks().Trucks()) trucks.push_back({truck.name, truck.price, DisplayModel(truck)});
    return trucks;
}

Template TruckLineup::DisplayModel(const TruckModel& truck) {
    // Captures the truck by value, so the model can still be built after the catalog entry is
    // gone.
    return [truck](Scene& scene) -> GameObject* {
        const TruckLayout l = TruckTemplate::Layout(truck);
        const float r = truck.wheels.radius;
        const Vec4 dark{0.1f, 0.1f, 0.11f, 1}, glass{0.12f, 0.18f, 0.24f, 1}, boards{0.45f, 0.33f, 0.2f, 1};
        GameObject* root = scene.CreateObject(truck.name);
        ModelPainter p{scene, root->transform};

        const float floorThickness = 0.12f;
        p.Box("Bed", {0, l.floorHeight - floorThickness / 2, l.bedCentre}, {l.width, floorThickness, truck.bed.length}, boards);
        // The frame fills the height between the underside of the bed floor and 0.12 m above the
        // wheel centres. Lengthwise it runs from 0.2 m behind the cab's front to the back edge of
        // the bed.
        const float frameTop = l.floorHeight - floorThickness, frameBottom = r + 0.12f;
        const float bedBack = l.bedCentre - truck.bed.length / 2;
        p.Box("Frame", {0, (frameTop + frameBottom) / 2, (l.cabFront - 0.2f + bedBack) / 2},
              {l.width * 0.55f, frameTop - frameBottom, l.cabFront - 0.2f - bedBack}, truck.trim);
        const float cabLength = l.cabFront - l.cabBack, cabBottom = r + 0.25f;
        p.Box("Cab", {0, (l.cabTop + cabBottom) / 2, (l.cabFront + l.cabBack) / 2}, {l.width, l.cabTop - cabBottom, cabLength},
              truck.paint);
        // The glass stands out from the cab box, by 3 cm in front (0.01 + 0.04 / 2) and 1 cm on
        // each side; flush or deeper, it would flicker against the paint or vanish inside it.
        p.Box("Windscreen", {0, l.cabTop - 0.4f, l.cabFront + 0.01f}, {l.width - 0.2f, 0.55f, 0.04f}, glass);
        p.Box("SideWindows", {0, l.cabTop - 0.38f, l.cabFront - cabLength * 0.35f}, {l.width + 0.02f, 0.5f, cabLength * 0.5f},
              glass);
        p.Box("Bumper", {0, r + 0.15f, l.length / 2 - 0.17f}, {l.width + 0.06f, 0.3f, 0.34f}, truck.trim);
        p.Box("RearBumper", {0, r + 0.12f, -l.length / 2 + 0.1f}, {l.width, 0.2f, 0.2f}, truck.trim);
        if (truck.bed.rail > 0) {
            // Half the thickness is taken off so that the rail's outer face meets the bed's edge:
            // at a width of 2.4 m, sideX is 1.2 - 0.04 = 1.16.
            const float y = l.floorHeight + truck.bed.rail / 2, sideX = l.width / 2 - railThickness / 2;
            for (float side : {-1.0f, 1.0f})
                p.Box("Rail", {side * sideX, y, l.bedCentre}, {railThickness, truck.bed.rail, truck.bed.length}, truck.paint);
            p.Box("Tailgate", {0, y, bedBack + railThickness / 2}, {l.width, truck.bed.rail, railThickness}, truck.paint);
        }
        // A flat bed, with a rail of 0, still gets a headboard 0.3 m high.
        const float head = truck.bed.rail + 0.3f;
        p.Box("Headboard", {0, l.floorHeight + head / 2, l.bedCentre + truck.bed.length / 2 - railThickness / 2},
              {l.width, head, railThickness}, truck.trim);
        for (float side : {-1.0f, 1.0f}) {
            p.Box("Headlight", {side * (l.width / 2 - 0.25f), r + 0.45f, l.length / 2 + 0.01f}, {0.3f, 0.18f, 0.05f},
                  Glow({1, 0.97f, 0.8f, 1}));
            p.Box("Taillight", {side * (l.width / 2 - 0.2f), r + 0.3f, -l.length / 2}, {0.3f, 0.18f, 0.05f},
                  Glow({0.9f, 0.08f, 0.05f, 1}));
        }

        // One mesh of each kind serves all the wheels. The hub is 2 cm wider than the tyre, so it
        // shows by 1 cm on either side.
        auto tyre = std::make_shared<Mesh>(MeshBuilder::Cylinder(r, tyreWidth, 20));
        auto hub = std::make_shared<Mesh>(MeshBuilder::Cylinder(r * 0.55f, tyreWidth + 0.02f, 12));
        std::vector<float> axles{l.frontAxle};
        axles.insert(axles.end(), l.rearAxles.begin(), l.rearAxles.end());
        for (float z : axles)
            for (float side : {-1.0f, 1.0f})
                for (auto [name, mesh, colour] : {std::tuple{"Tyre", tyre, dark}, std::tuple{"Hub", hub, Vec4(0.75f, 0.75f, 0.72f, 1)}}) {
                    GameObject* part = scene.CreateObject(name, root->transform);
                    // The centre sits one radius up, so the wheel touches the road at y = 0. The
                    // quarter turn about z lays the cylinder's axis across the truck.
                    part->transform->SetLocalPosition({side * l.track / 2, r, z});
                    part->transform->SetLocalEulerAngles({0, 0, 90});
                    part->AddComponent<MeshRenderer>(mesh, Material::Shared(colour));
                }
        return root;
    };
}

}  // namespace game
