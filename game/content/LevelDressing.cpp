/*
 * Furnishes a level whose road and ground already exist: animals, hanging stones, gates, wind
 * turbines, and the materials and sky. Dress runs one step for each over the same root, definition
 * and site, and most steps use At to turn a share of the road into a place with directions. The
 * objects hang below root, while behaviour sits in components that are given their settings and
 * pointers here, such as a trigger zone that knows its stone or a sensor that knows its gate. The
 * site's centre line, ground height function and road and ground objects must therefore be filled
 * in before Dress is called.
 */
#include "game/content/LevelDressing.h"

#include <cmath>
#include <memory>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "game/content/RoadSurface.h"
#include "game/world/ChangeTexture.h"
#include "game/world/DinoModel.h"
#include "game/world/RoadHazards.h"
#include "game/world/RoamAnim1.h"
#include "game/world/SceneryScripts.h"
#include "game/world/TruckScent.h"

using namespace engine;

namespace game {

namespace {

struct Spot {
    Vec3 position;  ///< on the centre line
    Vec3 forward;   ///< flat
    Vec3 right;
};

// Picks a place by point index, so a share equals a share of the length only as far as the points
// are evenly spaced. With 101 points, 0.5 gives point 50; 1.0 would give 100 but is held at 99,
// because the direction needs a point after it. The line must have at least two points, which
// Dress checks, and the two used must differ in x or z or the normalize has no direction to give.
Spot At(const LevelSite& site, float share) {
    const auto& line = site.centreLine;
    size_t i = std::min(line.size() - 2, static_cast<size_t>(share * static_cast<float>(line.size() - 1)));
    Vec3 f = line[i + 1] - line[i];
    f.y = 0;
    f = glm::normalize(f);
    // Turning the flat direction a quarter gives the right side: forward (0, 0, 1) yields right
    // (1, 0, 0).
    return {line[i], f, {f.z, 0, -f.x}};
}

// Degrees about y, counted from +z towards +x: +z gives 0 and +x gives 90. An object turned by
// this has its local z along the road and its local x across it to the right, which the trigger
// sizes and the gate bar rely on.
float YawOf(Vec3 d) { return glm::degrees(std::atan2(d.x, d.z)); }

// Makes a visible object only; despite the name it has no collider, and callers that need one add
// it. The position is relative to the parent.
GameObject* Solid(Transform* parent, const std::string& name, std::shared_ptr<Mesh> mesh,
                  std::shared_ptr<Material> material, Vec3 at) {
    GameObject* o = GameObject::Create(name, parent);
    o->transform->SetLocalPosition(at);
    o->AddComponent<MeshRenderer>(std::move(mesh), std::move(material));
    return o;
}

void AddDinosaurs(GameObject& root, const LevelDefinition& level, const LevelSite& site) {
    if (level.dinos <= 0) return;
    GameObject* scent = GameObject::Create("TruckScent", root.transform);
    scent->tag = "Dino";
    scent->AddComponent<TruckScent>();
    static const Vec4 colours[] = {{0.35f, 0.55f, 0.25f, 1}, {0.6f, 0.45f, 0.25f, 1}, {0.4f, 0.45f, 0.6f, 1}, {0.65f, 0.3f, 0.25f, 1}};
    auto rock = std::make_shared<Mesh>(MeshBuilder::Sphere(1.2f, 8, 12));
    auto rockMaterial = Material::Shared({0.45f, 0.43f, 0.4f, 1});
    for (int i = 0; i < level.dinos; ++i) {
        // Spread along the whole road, the first soon after the start.
        Spot s = At(site, (static_cast<float>(i) + 0.5f) / static_cast<float>(level.dinos));
        float side = i % 2 == 0 ? 1.0f : -1.0f;
        // On a 9 m road this is 13.5 to 21.5 m from the centre line. The random draws run in a
        // fixed order for each animal (distance, scale, heading), so adding or moving one shifts
        // the placing of those that follow.
        float away = site.roadWidth / 2 + 9 + Random::Range(0.0f, 8.0f);
        Vec3 at = s.position + s.right * (side * away);
        at.y = site.groundHeight(at.x, at.z);
        GameObject* dino = DinoModel::Build(root.transform, "Dino" + std::to_string(i + 1), colours[i % 4],
                                            Random::Range(1.1f, 1.6f));
        dino->transform->SetLocalPosition(at);
        dino->transform->SetLocalEulerAngles({0, Random::Range(0.0f, 360.0f), 0});
        auto* roam = dino->AddComponent<RoamAnim1>();
        roam->Animal1 = dino;
        roam->DistanceToFind = 28;
        roam->Animal1Speed = 1.5f;
        // The remainder of i by 3 sets the role: 0 just roams, 1 gets a boulder below, 2 hunts. An
        // animal is thus never both a hunter and the owner of a boulder.
        roam->Is_Hunt = i % 3 == 2;  // hunters run off at speed; the others walk away
        // Hunters call as they roam; the call fades with distance, so only the near ones are heard.
        if (roam->Is_Hunt && AudioSystem::Instance().Sounds().Has("dino")) {
            auto* call = dino->AddComponent<AudioSource>();
            call->clip = AudioSystem::Instance().Sounds().Get("dino");
            call->spatialBlend = 1;
            call->volume = 0.8f;
            call->minDistance = 6;
            call->maxDistance = 60;
        }
        // Every third animal backs into a boulder as it shies away from the truck.
        if (i % 3 == 1) {
            // Side points away from the road, so the boulder stands 5 m further out than the
            // animal. Its height is looked up again there, as the ground may slope, and raised by
            // the 1.2 m radius so that the sphere rests on the ground instead of being sunk in it.
            Vec3 behind = at + s.right * (side * 5.0f);
            behind.y = site.groundHeight(behind.x, behind.z) + 1.2f;
            GameObject* boulder = Solid(root.transform, "Boulder", rock, rockMaterial, behind);
            // This tag is "Dinos", while the scent object above carries "Dino"; they are two
            // different tags.
            boulder->tag = "Dinos";
            boulder->AddComponent<SphereCollider>()->SetRadius(1.2f);
            auto* body = boulder->AddComponent<Rigidbody>();
            body->SetMass(2000);
            body->Sleep();  // set down on the hillside, it waits there for the animal
        }
    }
}

void AddStones(GameObject& root, const LevelDefinition& level, const LevelSite& site) {
    auto mesh = std::make_shared<Mesh>(MeshBuilder::Sphere(0.9f, 8, 12));
    auto material = Material::Shared({0.5f, 0.46f, 0.42f, 1});
    int n = 0;
    for (float share : level.stones) {
        Spot s = At(site, share);
        // Over the road's edge: it lands behind the truck that set it off, an obstacle for the way back.
        Vec3 hang = s.position + s.right * (site.roadWidth / 2 - 1.5f) + Vec3(0, 14, 0);
        GameObject* stone = Solid(root.transform, "FallingStone" + std::to_string(++n), mesh, material, hang);
        stone->AddComponent<SphereCollider>()->SetRadius(0.9f);
        auto* body = stone->AddComponent<Rigidbody>();
        body->SetMass(400);
        // Kinematic keeps gravity from pulling the stone down, so it hangs at 14 m until this is
        // switched off.
        body->SetKinematic(true);
        GameObject* zone = GameObject::Create("StoneZone" + std::to_string(n), root.transform);
        zone->transform->SetLocalPosition(s.position);
        zone->transform->SetLocalEulerAngles({0, YawOf(s.forward), 0});
        auto* trigger = zone->AddComponent<BoxCollider>();
        trigger->SetTrigger(true);
        // The zone reaches 2 m past each road edge and is 4 m long in the driving direction. The
        // centre at half the height puts its floor at road level.
        trigger->SetSize({site.roadWidth + 4, 8, 4});
        trigger->SetCenter({0, 4, 0});
        zone->AddComponent<fallingStone>()->stone = stone;
    }
}

// Builds the two-state motion of a gate, driven by the "open" flag, which starts false. The clips
// address "Bar", so the child made in AddGates must keep that name, and each key repeats the bar's
// 1.3 m height, so a change to one needs the other. Opening turns the bar 80 degrees about z over
// 1.2 s, and the clip runs once, so the swing is not repeated while the gate stays open.
AnimatorController GateMotion() {
    auto closed = std::make_shared<AnimationClip>("Closed", AnimationClip::Wrap::Loop);
    closed->AddKey("Bar", {0, {0, 1.3f, 0}, {0, 0, 0}});
    auto opened = std::make_shared<AnimationClip>("Opened", AnimationClip::Wrap::Once);
    opened->AddKey("Bar", {0, {0, 1.3f, 0}, {0, 0, 0}});
    opened->AddKey("Bar", {1.2f, {0, 1.3f, 0}, {0, 0, 80}});
    AnimatorController c;
    c.states = {{"Closed", closed}, {"Opened", opened}};
    c.transitions = {{"Closed", "Opened", "open", true, 0.15f}, {"Opened", "Closed", "open", false, 0.3f}};
    c.parameters = {{"open", false}};
    return c;
}

void AddGates(GameObject& root, const LevelDefinition& level, const LevelSite& site) {
    auto post = std::make_shared<Mesh>(MeshBuilder::Box({0.5f, 2.6f, 0.5f}));
    auto stripes = Material::Textured(Texture::Checker(32, 8, {0.9f, 0.1f, 0.1f, 1}, {1, 1, 1, 1}), {4, 1});
    int n = 0;
    for (float share : level.gates) {
        Spot s = At(site, share);
        GameObject* g = GameObject::Create("Gate" + std::to_string(++n), root.transform);
        // The post stands left of the road, 5.3 m from the centre on a 9 m road. The bar is 10 m
        // long there and reaches to 4.7 m on the right, just past the edge at 4.5 m.
        g->transform->SetLocalPosition(s.position - s.right * (site.roadWidth / 2 + 0.8f));
        g->transform->SetLocalEulerAngles({0, YawOf(s.forward), 0});
        Solid(g->transform, "Post", post, Material::Shared({0.3f, 0.3f, 0.32f, 1}), {0, 1.3f, 0});
        // The bar pivots at the post; it has no collider, so a late opening never wrecks the truck.
        GameObject* bar = GameObject::Create("Bar", g->transform);
        bar->transform->SetLocalPosition({0, 1.3f, 0});
        // The shape is shifted by half its length so that one end sits on the pivot. Turning "Bar"
        // then lifts the far end instead of spinning the bar about its middle.
        Solid(bar->transform, "BarShape", std::make_shared<Mesh>(MeshBuilder::Box({site.roadWidth + 1, 0.25f, 0.25f})), stripes,
              {(site.roadWidth + 1) / 2, 0, 0});
        g->AddComponent<Animator>()->SetController(GateMotion());
        auto* theGate = g->AddComponent<gate>();
        if (AudioSystem::Instance().Sounds().Has("gate")) theGate->gateSound = AudioSystem::Instance().Sounds().Get("gate");
        // One sensor before the gate opens it and one behind it closes it. A gate at 0.5 gets them
        // at 0.44 and 0.53. A gate at 0.05 would put the opener at -0.01, so the clamp moves it to
        // 0.01; At needs this, since a negative share cannot become an index.
        for (bool opens : {true, false}) {
            Spot at = At(site, std::clamp(share + (opens ? -0.06f : 0.03f), 0.01f, 0.99f));
            GameObject* sensor = GameObject::Create(opens ? "GateOpener" : "GateCloser", root.transform);
            sensor->transform->SetLocalPosition(at.position);
            sensor->transform->SetLocalEulerAngles({0, YawOf(at.forward), 0});
            auto* trigger = sensor->AddComponent<BoxCollider>();
            trigger->SetTrigger(true);
            trigger->SetSize({site.roadWidth + 4, 6, 3});
            trigger->SetCenter({0, 3, 0});
            auto* gs = sensor->AddComponent<GateSensor>();
            gs->gateObject = g;
            gs->opens = opens;
        }
    }
}

// Stands one turbine on each hill in list order, so there are never more turbines than hills,
// whatever the level asks for.
void AddTurbines(GameObject& root, const LevelDefinition& level, const LevelSite& site) {
    auto tower = std::make_shared<Mesh>(MeshBuilder::Cylinder(1.0f, 36, 12));
    auto blade = std::make_shared<Mesh>(MeshBuilder::Box({1.4f, 15, 0.3f}));
    auto white = Material::Shared({0.92f, 0.93f, 0.95f, 1});
    for (int i = 0; i < level.turbines && i < static_cast<int>(level.hills.size()); ++i) {
        const auto& hill = level.hills[static_cast<size_t>(i)];
        float y = site.groundHeight(hill.x, hill.z);
        // The mesh is centred on its origin, so half the 36 m height lifts the foot to the ground.
        GameObject* t = Solid(root.transform, "WindTurbine", tower, white, {hill.x, y + 18, hill.z});
        // Facing where the drive starts, so the rotor is seen whole on the way out, not edge-on.
        const Vec3 start = site.centreLine.front();
        t->transform->SetLocalEulerAngles({0, glm::degrees(std::atan2(start.x - hill.x, start.z - hill.z)), 0});
        GameObject* rotor = GameObject::Create("Rotor", t->transform);
        // Relative to the tower's middle, 18 m up is its top. The 1.3 m forward keeps the 0.3 m
        // thick blades clear of the tower's 1 m radius, and being a child the rotor turns with the
        // tower to face the start.
        rotor->transform->SetLocalPosition({0, 18, 1.3f});
        rotor->AddComponent<windrotate>();
        for (int b = 0; b < 3; ++b) {
            GameObject* arm = GameObject::Create("Blade", rotor->transform);
            arm->transform->SetLocalEulerAngles({0, 0, 120.0f * static_cast<float>(b)});
            // Half the blade's 15 m length puts its inner end at the hub; the arms, at 0, 120 and
            // 240 degrees, spread the three around it.
            Solid(arm->transform, "BladeShape", blade, white, {0, 7.5f, 0});
        }
    }
}

// Hands the summer and winter materials to one component whatever the theme is, and lets
// ThemeCount tell it which theme applies. The sky for this level goes to a second component,
// looked up by level number.
void AddLook(GameObject& root, const LevelDefinition& level, const LevelSite& site) {
    auto* look = root.AddComponent<ChangeTexture>();
    // Ground and road only receive shadows (see LevelBuilder).
    auto receiving = [](std::shared_ptr<Texture> texture, Vec2 tiling) {
        auto material = Material::Textured(std::move(texture), tiling);
        material->castsShadows = false;
        return material;
    };
    // The level's seed shapes the noise, so the same level gets the same ground pattern on each
    // load.
    auto ground = [&](Vec4 dark, Vec4 light) { return receiving(Texture::Noise(128, level.seed, dark, light, 12), {40, 40}); };
    look->Ground_Summer = ground({0.27f, 0.5f, 0.2f, 1}, {0.32f, 0.56f, 0.24f, 1});
    look->Ground_Winter = ground({0.8f, 0.83f, 0.9f, 1}, {0.88f, 0.9f, 0.94f, 1});
    look->Road_Summer =
        receiving(RoadSurface::Marked(11, {0.17f, 0.17f, 0.19f, 1}, {0.29f, 0.29f, 0.31f, 1}, {0.95f, 0.95f, 0.92f, 0.9f}), Vec2(1));
    // Snow on the road leaves the paint showing only here and there.
    look->Road_Winter =
        receiving(RoadSurface::Marked(12, {0.3f, 0.31f, 0.34f, 1}, {0.55f, 0.57f, 0.62f, 1}, {0.95f, 0.82f, 0.3f, 0.55f}), Vec2(1));
    look->Wall_Summer = Material::Shared({0.72f, 0.7f, 0.64f, 1});
    look->Wall_Winter = Material::Shared({0.85f, 0.87f, 0.9f, 1});
    look->Cliff_Summer = Material::Shared({0.5f, 0.47f, 0.42f, 1});
    look->Cliff_Winter = Material::Shared({0.82f, 0.84f, 0.88f, 1});
    look->Trees_04_Summer = Material::Shared({0.17f, 0.42f, 0.16f, 1});
    look->Trees_04_Winter = Material::Shared({0.2f, 0.36f, 0.3f, 1});
    Sky snow;
    snow.top = {0.55f, 0.62f, 0.72f};
    snow.horizon = {0.86f, 0.88f, 0.92f};
    snow.clouds = 0.85f;  // overcast: no sun, low grey cloud
    snow.cloudColour = {0.78f, 0.8f, 0.84f};
    look->Snow_Skybox = Material::Skybox(snow, "SnowSky");
    // Summer is 0, winter 1 and desert 2. Being written out, the numbers do not change if the enum
    // is reordered.
    look->ThemeCount = level.theme == LevelTheme::Winter ? 1 : level.theme == LevelTheme::Summer ? 0 : 2;
    look->GroundObj = site.ground;
    look->RoadObj = site.road;

    // The sky by level number: this level's entry, by its theme.
    auto* skies = root.AddComponent<skibokschange>();
    // The list is indexed by level number, which starts at 1, hence the extra entry: level 3 needs
    // four, of which 0 to 2 stay empty.
    skies->skyboxes.resize(static_cast<size_t>(level.number) + 1);
    // Summer and desert skies have the sun and drifting clouds; winter's stays overcast.
    Sky sky;
    sky.sunDisc = true;
    sky.clouds = 0.45f;
    if (level.theme == LevelTheme::Desert) {
        sky.top = {0.45f, 0.55f, 0.75f};
        sky.horizon = {0.9f, 0.8f, 0.62f};
        sky.clouds = 0.25f;
        sky.cloudColour = {1.0f, 0.95f, 0.88f};
    } else if (level.theme == LevelTheme::Winter) {
        // Replaces the whole sky, so the sun disc and cloud amount set above do not carry over
        // into winter.
        sky = snow;
    }
    skies->skyboxes[static_cast<size_t>(level.number)] = Material::Skybox(sky, "LevelSky" + std::to_string(level.number));
}

}  // namespace

void LevelDressing::Dress(GameObject& root, const LevelDefinition& level, const LevelSite& site) {
    // With fewer than two points At has no direction, and its size() - 2 would wrap round to a
    // huge number. Nothing is added in that case, not even the materials and sky.
    if (site.centreLine.size() < 2) return;
    AddDinosaurs(root, level, site);
    AddStones(root, level, site);
    AddGates(root, level, site);
    AddTurbines(root, level, site);
    AddLook(root, level, site);
}

}  // namespace game
