/*
 * Assembles a complete test drive in code. BuildWorld makes the light, ground, road, barrier and
 * markers from the track layout; Build then adds the truck and its cargo and gives the autopilot
 * and the lap recorder the same centre line. The order in Build matters: the cargo takes its pose
 * from the bay, which is right only once the truck stands at its start.
 */
#include "game/vehicles/TestTrack.h"

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "game/vehicles/CargoTemplate.h"
#include "game/vehicles/LapRecorder.h"
#include "game/vehicles/TestTrackLayout.h"
#include "game/vehicles/TruckTemplate.h"
#include "vehicle/Autopilot.h"
#include "vehicle/CargoBay.h"

using namespace engine;

namespace game {

namespace {

void BuildWorld(Scene& scene, const TestTrackLayout& track) {
    // The settings are static and outlive a scene, so they are reset first; doing it after the
    // next line would lose the ambient light.
    RenderSettings::Reset();
    RenderSettings::ambientLight = {0.35f, 0.37f, 0.4f, 1};
    GameObject* sun = scene.CreateObject("Sun");
    sun->transform->SetEulerAngles({50, -30, 0});
    sun->AddComponent<Light>();

    // The ground all round, a little under the road so the two never fight.
    GameObject* ground = scene.CreateObject("Ground");
    ground->transform->SetPosition({40, -0.03f, 220});
    const float half = 700;
    ground->AddComponent<MeshRenderer>(std::make_shared<Mesh>(MeshBuilder::Plane(2 * half, 2 * half, 1, 1)),
                                       Material::Shared({0.36f, 0.52f, 0.25f, 1}));
    // Two triangles over the same 1400 m square as the drawn plane, with their corners ordered so
    // that both normals point up by the right-hand rule.
    ground->AddComponent<MeshCollider>()->SetMesh({{-half, 0, -half}, {half, 0, -half}, {half, 0, half}, {-half, 0, half}},
                                                  {0, 2, 1, 0, 3, 2});

    GameObject* road = scene.CreateObject("Road");
    auto mesh = std::make_shared<Mesh>(track.RoadMesh());
    auto* renderer = road->AddComponent<MeshRenderer>();
    renderer->mesh = mesh;
    auto walls = Material::Coloured({0.7f, 0.7f, 0.68f, 1});
    // Drawn from both sides, so the walls do not vanish when seen from behind.
    walls->doubleSided = true;
    renderer->materials = {Material::Shared({0.25f, 0.25f, 0.27f, 1}), walls};
    std::vector<Vec3> points;
    points.reserve(mesh->Vertices().size());
    // The collider takes the drawn mesh's points, so the truck drives on the surface that is seen.
    // They must keep their order, as the indices refer to it.
    for (const Vertex& v : mesh->Vertices()) points.push_back(v.position);
    road->AddComponent<MeshCollider>()->SetMesh(std::move(points), mesh->Indices());

    // The run-off beyond the hairpin ends at a barrier: a truck that cannot make the turn crashes.
    GameObject* barrier = scene.CreateObject("Barrier");
    // The centre of the turn lies one hairpin radius along the local x axis from the point where
    // the hairpin starts.
    const Vec3 pivot = track.PointAt(track.hairpinStart) + track.RotationAt(track.hairpinStart) * Vec3(TestTrackLayout::hairpinRadius, 0, 0);
    // From the pivot out to the barrier's near face: the radius to the centre line, half the width
    // to the road's edge, then the run-off. The wall is 1 m thick, so its centre goes 0.5 m
    // further, and at 0.75 m up its 1.5 m height stands on the pivot's level.
    const float beyond = TestTrackLayout::hairpinRadius + TestTrackLayout::width / 2 + TestTrackLayout::runOff;
    barrier->transform->SetPositionAndRotation(pivot + track.RotationAt(track.hairpinStart) * Vec3(0, 0.75f, beyond + 0.5f),
                                               track.RotationAt(track.hairpinStart));
    const Vec3 wall{110, 1.5f, 1};
    barrier->AddComponent<MeshRenderer>(std::make_shared<Mesh>(MeshBuilder::Box(wall)), Material::Shared({0.8f, 0.78f, 0.74f, 1}));
    barrier->AddComponent<BoxCollider>()->SetSize(wall);

    // The start line, and posts beside the hairpin and the bump.
    GameObject* line = scene.CreateObject("StartLine");
    // Raised by half its 2 cm thickness, so its underside lies on the road. It has no collider, so
    // the wheels do not feel it.
    line->transform->SetPositionAndRotation(track.PointAt(track.start) + Vec3(0, 0.01f, 0), track.RotationAt(track.start));
    line->AddComponent<MeshRenderer>(std::make_shared<Mesh>(MeshBuilder::Box({TestTrackLayout::width, 0.02f, 0.6f})),
                                     Material::Shared({0.95f, 0.95f, 0.95f, 1}));
    auto post = std::make_shared<Mesh>(MeshBuilder::Box({0.3f, 1.6f, 0.3f}));
    for (float at : {track.hairpinStart, (track.hairpinStart + track.hairpinEnd) / 2, track.hairpinEnd, track.bumpAt}) {
        GameObject* marker = scene.CreateObject("Marker");
        const Vec3 side = track.RotationAt(at) * Vec3(TestTrackLayout::width / 2 + 1.5f, 0.8f, 0);
        marker->transform->SetPosition(track.PointAt(at) - side);
        marker->AddComponent<MeshRenderer>(post, Material::Shared({0.95f, 0.5f, 0.1f, 1}));
    }
}

}  // namespace

TestTrackParts TestTrack::Build(Scene& scene, const TruckModel& truck, const CargoLoad& cargo, bool autopilot, float start) {
    const TestTrackLayout& track = TestTrackLayout::Get();
    // A negative start stands for the layout's own start line; zero is a place on the track like
    // others.
    if (start < 0) start = track.start;
    BuildWorld(scene, track);

    TestTrackParts parts;
    // Templates build straight into the scene: it need not be the active one.
    parts.truck = TruckTemplate::For(truck)(scene);
    parts.truck->transform->SetPositionAndRotation(track.PointAt(start), track.RotationAt(start));
    // The truck has to bring a CargoBay, and an Autopilot on its root, as both are used straight
    // away.
    parts.bay = parts.truck->GetComponentInChildren<vehicle::CargoBay>(true);
    parts.goods = CargoTemplate::For(cargo)(scene);
    parts.goods->transform->SetPositionAndRotation(parts.bay->transform->Position(), parts.bay->transform->Rotation());

    vehicle::DrivePath path(track.CentreLine(), true);
    parts.autopilot = parts.truck->GetComponent<vehicle::Autopilot>();
    parts.autopilot->SetPath(path);
    // The path is set even when the autopilot is off, so it has one if it is enabled later.
    parts.autopilot->SetEnabled(autopilot);

    GameObject* timer = scene.CreateObject("LapRecorder");
    parts.laps = timer->AddComponent<LapRecorder>();
    parts.laps->truck = parts.truck;
    parts.laps->bay = parts.bay;
    // The root's direct children are the crates; slats and dinosaur parts sit a level lower and
    // are not counted as pieces.
    for (Transform* piece : parts.goods->transform->Children()) parts.laps->cargo.push_back(piece->gameObject);
    // Moved from only here, after the autopilot has been given it; path must not be used below.
    parts.laps->SetPath(std::move(path));
    return parts;
}

}  // namespace game
