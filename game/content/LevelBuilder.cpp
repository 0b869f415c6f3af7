/*
 * Turns a level definition into a tree of scene objects under one root. MakeTemplate wraps the
 * definition, and Build does the work when the template is run. The centre line is sampled first,
 * and those samples then shape the ground and place the start, the gates and the trees. RoadIndex
 * answers how far a point is from the road, for the ground and the trees alike. The dressing comes
 * last because it is handed the finished road, ground and height function.
 */
#include "game/content/LevelBuilder.h"

#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/TerrainCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Spline.h"
#include "engine/render/Texture.h"
#include "game/content/LevelAutopilot.h"
#include "game/content/LevelDressing.h"
#include "game/content/RoadPath.h"
#include "game/content/RoadSurface.h"

using namespace engine;

namespace game {

namespace {

// PointAlong divides by this to find a sample, so the sampling loop in Build has to use the same
// spacing.
constexpr float sampleSpacing = 2;  ///< m between centre-line samples
constexpr float terrainCell = 6;    ///< m
constexpr float terrainMargin = 140; ///< m of ground beyond the road's extent
constexpr float shoulder = 3;       ///< m of flat ground beside the road before the slopes
constexpr float blend = 30;         ///< m over which the ground rises to the hills

/// Yaw (degrees) of a horizontal direction, +z being 0 and +x 90.
float Yaw(Vec3 direction) { return glm::degrees(std::atan2(direction.x, direction.z)); }

/// Rotation that looks from `from` towards `to`.
Vec3 LookEuler(Vec3 from, Vec3 to) {
    // Looking down is a positive pitch: from (0, 14, 0) to (0, 0, 14) the result is pitch 45 and
    // yaw 0.
    Vec3 d = to - from;
    float flat = std::sqrt(d.x * d.x + d.z * d.z);
    return {glm::degrees(std::atan2(-d.y, flat)), Yaw(d), 0};
}

/// Centre-line samples bucketed on a coarse grid, for the distance from any ground point to the road.
class RoadIndex {
public:
    // The bucket is as wide as the reach, so nine buckets are enough for a search. The samples are
    // held by reference and must outlive the index.
    RoadIndex(const std::vector<Vec3>& samples, float reach) : samples_(samples), bucket_(reach) {
        for (size_t i = 0; i < samples.size(); ++i) {
            auto [bx, bz] = Key(samples[i].x, samples[i].z);
            buckets_[Packed(bx, bz)].push_back(i);
        }
    }
    /// Horizontal distance to the nearest sample within reach, and that sample's height.
    bool Nearest(float x, float z, float& distance, float& height) const {
        auto [bx, bz] = Key(x, z);
        float best = INFINITY;
        // A sample within reach is at most one bucket away on either axis, so it is surely seen.
        // One somewhat beyond reach can be returned as well, when nothing nearer exists.
        for (int dx = -1; dx <= 1; ++dx)
            for (int dz = -1; dz <= 1; ++dz) {
                auto it = buckets_.find(Packed(bx + dx, bz + dz));
                if (it == buckets_.end()) continue;
                for (size_t i : it->second) {
                    float ex = samples_[i].x - x, ez = samples_[i].z - z;
                    float d2 = ex * ex + ez * ez;
                    // Squared distances give the same order, so one square root at the end will
                    // do.
                    if (d2 < best) {
                        best = d2;
                        height = samples_[i].y;
                    }
                }
            }
        distance = std::sqrt(best);
        // With no sample in the nine buckets the distance is infinite, the height is left as the
        // caller had it, and the result is false.
        return std::isfinite(best);
    }

private:
    std::pair<int, int> Key(float x, float z) const {
        // floor, not a plain cast, keeps the buckets even across zero: -0.5 belongs to bucket -1,
        // while a cast would put it into 0 along with 0.5.
        return {static_cast<int>(std::floor(x / bucket_)), static_cast<int>(std::floor(z / bucket_))};
    }
    static std::uint64_t Packed(int bx, int bz) {
        // Each half passes through 32 unsigned bits first. Otherwise a negative bz would spread
        // its sign bits over the half that holds bx.
        return static_cast<std::uint64_t>(static_cast<std::uint32_t>(bx)) << 32 | static_cast<std::uint32_t>(bz);
    }
    const std::vector<Vec3>& samples_;
    float bucket_;
    std::unordered_map<std::uint64_t, std::vector<size_t>> buckets_;  ///< by Packed bucket
};

struct Look {
    Vec4 ground, groundAlt, trunk, crown;
    Vec4 verge;  ///< multiplies the ground's colour beside the road: trodden earth, slush or gravel
};

Look ThemeLook(LevelTheme theme) {
    switch (theme) {
        case LevelTheme::Winter:
            return {{0.88f, 0.9f, 0.94f, 1}, {0.8f, 0.83f, 0.9f, 1}, {0.35f, 0.27f, 0.2f, 1}, {0.2f, 0.36f, 0.3f, 1},
                    {0.72f, 0.72f, 0.74f, 1}};
        case LevelTheme::Desert:
            return {{0.82f, 0.68f, 0.45f, 1}, {0.76f, 0.61f, 0.39f, 1}, {0.45f, 0.36f, 0.22f, 1}, {0.45f, 0.55f, 0.25f, 1},
                    {0.8f, 0.78f, 0.8f, 1}};
        case LevelTheme::Summer: break;
    }
    // Summer's look, and the result for any value the switch does not name. The verge factors may
    // exceed 1: ground (0.32, 0.56, 0.24) becomes about (0.53, 0.46, 0.29), from green to brown.
    return {{0.32f, 0.56f, 0.24f, 1}, {0.27f, 0.5f, 0.2f, 1}, {0.42f, 0.29f, 0.17f, 1}, {0.17f, 0.42f, 0.16f, 1},
            {1.65f, 0.82f, 1.2f, 1}};
}

GameObject* Child(Transform* parent, const std::string& name, Vec3 position, Vec3 euler = Vec3(0)) {
    GameObject* object = GameObject::Create(name, parent);
    object->transform->SetLocalPosition(position);
    object->transform->SetLocalEulerAngles(euler);
    return object;
}

/// A point of the centre line and the flat direction of travel there.
struct DrivePoint {
    Vec3 position;
    Vec3 direction;
};

DrivePoint PointAlong(const std::vector<Vec3>& samples, float along) {
    // Rounds down to a sample, so 13 m gives sample 6, at 12 m. The index stops one short of the
    // last because the direction needs a following sample; there must be at least two.
    size_t i = std::min(samples.size() - 2, static_cast<size_t>(std::max(0.0f, along / sampleSpacing)));
    Vec3 dir = samples[i + 1] - samples[i];
    // Flattened so that objects placed by this direction turn with the road but do not lean on a
    // slope.
    dir.y = 0;
    return {samples[i], glm::normalize(dir)};
}

/// An arch over the road: two posts and a banner, with a trigger across the road.
GameObject* Gate(Transform* parent, const std::string& name, const std::string& tag, const DrivePoint& at, float width,
                 const std::shared_ptr<Material>& banner) {
    // Made once and shared by every gate; the banner below has its own mesh because its length
    // follows the road's width.
    static auto post = std::make_shared<Mesh>(MeshBuilder::Box({0.5f, 6, 0.5f}));
    static auto postMaterial = Material::Shared({0.85f, 0.85f, 0.82f, 1});
    // The yaw turns the gate's local x across the road, so the widths below are measured along x.
    GameObject* gate = Child(parent, name, at.position, {0, Yaw(at.direction), 0});
    gate->tag = tag;
    auto* trigger = gate->AddComponent<BoxCollider>();
    trigger->SetTrigger(true);
    // The centre is raised by half the height, so the box starts at road level. On an 8 m road it
    // is 10 m wide and reaches from post to post, at -5 and 5.
    trigger->SetSize({width + 2, 6, 2});
    trigger->SetCenter({0, 3, 0});
    float half = width / 2 + 1;
    for (float side : {-half, half})
        Child(gate->transform, "Post", {side, 3, 0})->AddComponent<MeshRenderer>(post, postMaterial);
    Child(gate->transform, "Banner", {0, 5.4f, 0})
        ->AddComponent<MeshRenderer>(std::make_shared<Mesh>(MeshBuilder::Box({width + 2.5f, 1.2f, 0.3f})), banner);
    return gate;
}

}  // namespace

Template LevelBuilder::MakeTemplate(LevelDefinition definition) {
    // The template owns its copy of the definition, so it can run later and more than once,
    // building a new level each time.
    return [definition = std::move(definition)](Scene& scene) { return Build(scene, definition); };
}

GameObject* LevelBuilder::Build(Scene& scene, const LevelDefinition& def) {
    GameObject* root = scene.CreateObject("Level" + std::to_string(def.number));
    Look look = ThemeLook(def.theme);

    // Road: the centre line sampled every two metres, the ribbon mesh and its solid surface.
    Spline spline(def.roadPoints);
    std::vector<Vec3> samples;
    // Stops short of the end, which is then added exactly. A 101 m road has samples up to 100 m
    // and one at 101 m, so only the last gap may be shorter than the spacing.
    for (float d = 0; d < spline.Length(); d += sampleSpacing) samples.push_back(spline.Point(spline.TAtDistance(d)));
    samples.push_back(spline.Point(1));
    auto* path = root->AddComponent<RoadPath>();
    path->points = samples;
    path->width = def.roadWidth;
    path->startDistance = startDistance;
    path->finishDistance = spline.Length() - finishMargin;
    // The autopilot looks for RoadPath on its own object, so both components belong on the root.
    root->AddComponent<LevelAutopilot>();

    auto walls = def.walls;
    auto roadMesh = std::make_shared<Mesh>(MeshBuilder::Ribbon(
        spline, def.roadWidth, static_cast<int>(spline.Length() / sampleSpacing), 1.0f, 0.5f, [walls](float t) {
            // True where t lies within one of the wall spans, ends included. The lambda holds its
            // own copy of the spans.
            for (auto& w : walls)
                if (t >= w.from && t <= w.to) return true;
            return false;
        }));
    GameObject* road = Child(root->transform, "Road", Vec3(0));
    // Static, so the first level built makes the road's materials and later levels share them.
    static auto asphalt = Material::Textured(RoadSurface::Marked(11, {0.17f, 0.17f, 0.19f, 1}, {0.29f, 0.29f, 0.31f, 1},
                                                                 {0.95f, 0.95f, 0.92f, 0.9f}));
    static auto concrete = Material::Shared({0.72f, 0.7f, 0.64f, 1});
    asphalt->castsShadows = false;  // it lies on the ground: it only receives
    road->AddComponent<MeshRenderer>(roadMesh, asphalt)->materials.push_back(concrete);
    std::vector<Vec3> positions;
    // The solid surface uses the drawn mesh's own vertices and indices, so what the wheels touch
    // matches what is seen.
    for (const Vertex& v : roadMesh->Vertices()) positions.push_back(v.position);
    road->AddComponent<MeshCollider>()->SetMesh(std::move(positions), roadMesh->Indices());

    // Ground: hills far from the road, a drop beside it. It is the fail zone.
    Vec3 lo(INFINITY), hi(-INFINITY);
    // The box around the road sets the extent of the ground, and lo.y, the road's lowest height,
    // is the base level for the hills.
    for (const Vec3& p : samples) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    float originX = lo.x - terrainMargin, originZ = lo.z - terrainMargin;
    // The cast rounds down, and the 2 makes up for it and for the closing row of points. For a 100
    // m extent 380 / 6 gives 63, so 65 points span 384 m.
    int cols = static_cast<int>((hi.x - lo.x + 2 * terrainMargin) / terrainCell) + 2;
    int rows = static_cast<int>((hi.z - lo.z + 2 * terrainMargin) / terrainCell) + 2;
    float flatReach = def.roadWidth / 2 + shoulder;
    // For an 8 m road flatReach is 7 and the reach 43 m. The blend into the hills is complete at
    // 37 m, so a point with no sample found joins on without a step.
    RoadIndex index(samples, flatReach + blend + 6);
    // The road's sample nearest a point, within reach: its horizontal distance and its height.
    struct RoadNear {
        bool found = false;
        float distance = 0, height = 0;
    };
    auto nearRoad = [&](float x, float z) {
        RoadNear near;
        near.found = index.Nearest(x, z, near.distance, near.height);
        return near;
    };
    auto heightBeside = [&](float x, float z, const RoadNear& near) {
        float hills = lo.y - roadDrop;
        for (const auto& h : def.hills) {
            float dx = x - h.x, dz = z - h.z;
            // Each hill is a bell-shaped bump: its full height at the centre, about 37% of it one
            // radius away. Overlapping hills add up.
            hills += h.height * std::exp(-(dx * dx + dz * dz) / (h.radius * h.radius));
        }
        if (!near.found) return hills;
        float beside = near.height - roadDrop;
        // On an 8 m road the ground follows the road's height up to 7 m from the centre line, is
        // half hills at 22 m and all hills from 37 m.
        float s = glm::smoothstep(flatReach, flatReach + blend, near.distance);
        return glm::mix(beside, hills, s);
    };
    auto groundHeight = [&](float x, float z) { return heightBeside(x, z, nearRoad(x, z)); };
    // Each grid point's nearest road sample, found once for its height and its tint.
    std::vector<RoadNear> nearest(static_cast<size_t>(rows) * cols);
    std::vector<float> heights(nearest.size());
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            // Row by row, the order in which the heights go to both the mesh and the collider.
            const size_t i = static_cast<size_t>(r) * cols + c;
            const float x = originX + c * terrainCell, z = originZ + r * terrainCell;
            nearest[i] = nearRoad(x, z);
            heights[i] = heightBeside(x, z, nearest[i]);
        }
    // The heights are absolute, so the object is moved in x and z only, to where the grid begins.
    GameObject* ground = Child(root->transform, "Ground", {originX, 0, originZ});
    auto groundMaterial = Material::Textured(Texture::Noise(128, def.seed, look.groundAlt, look.ground, 12),
                                             {cols * terrainCell / 24, rows * terrainCell / 24});
    auto groundMesh = std::make_shared<Mesh>(MeshBuilder::Heightfield(rows, cols, terrainCell, heights));
    // The verge: the ground beside the road blends into trodden earth (slush, gravel) over a few metres.
    std::vector<Vec4> tints(heights.size(), Vec4(1));
    for (size_t i = 0; i < nearest.size(); ++i) {
        if (!nearest[i].found) continue;
        // On an 8 m road the tint is full up to 6 m from the centre line and gone at 12 m. A tint
        // of 1 leaves the ground's colour unchanged.
        float verge = 1 - glm::smoothstep(flatReach - 1, flatReach + 5, nearest[i].distance);
        tints[i] = glm::mix(Vec4(1), look.verge, verge);
    }
    groundMesh->SetColours(std::move(tints));
    groundMaterial->castsShadows = false;  // smooth hills under a high sun: what falls on it is all that shows
    ground->AddComponent<MeshRenderer>(groundMesh, groundMaterial);
    ground->AddComponent<TerrainCollider>()->SetHeights(rows, cols, terrainCell, heights);
    // The hook is optional; when it is not set the ground is built without a fail zone.
    if (makeFailZone) makeFailZone(*ground);

    // Start, cameras, checkpoints and finish.
    DrivePoint start = PointAlong(samples, startDistance);
    GameObject* startPos = Child(root->transform, "StartPos", start.position + Vec3(0, 0.6f, 0), {0, Yaw(start.direction), 0});
    startPos->tag = "StartPos";
    // The direction turned a quarter to the right in the flat: +z gives +x.
    Vec3 right{start.direction.z, 0, -start.direction.x};
    Vec3 overview = start.position - start.direction * 28.0f + Vec3(0, 14, 0);
    GameObject* startCamera = Child(root->transform, "StartCamera", overview, LookEuler(overview, start.position + start.direction * 20.0f));
    startCamera->tag = "StartCamera";
    startCamera->AddComponent<Camera>()->clearFlags = ClearMode::Sky;
    Vec3 side = start.position + right * 11.0f + start.direction * 6.0f + Vec3(0, 2.5f, 0);
    GameObject* secondCamera = Child(root->transform, "SecondCamera", side, LookEuler(side, start.position + Vec3(0, 1, 0)));
    secondCamera->tag = "SecondCamera";
    auto* second = secondCamera->AddComponent<Camera>();
    second->clearFlags = ClearMode::Sky;
    // Starts switched off, so StartCamera is the one of the two that is on at first.
    second->SetEnabled(false);

    static auto checkpointBanner = Material::Shared({0.1f, 0.55f, 0.95f, 1});
    // Checkpoints are fractions of the road's length: 0.25 on a 400 m road is 100 m, sample 50.
    for (size_t i = 0; i < def.checkpoints.size(); ++i)
        Gate(root->transform, "Checkpoint" + std::to_string(i + 1), "Checkpoint",
             PointAlong(samples, def.checkpoints[i] * spline.Length()), def.roadWidth, checkpointBanner);
    static auto finishBanner = Material::Textured(Texture::Checker(64, 8, {1, 1, 1, 1}, {0.05f, 0.05f, 0.05f, 1}), {4, 1});
    Gate(root->transform, "Finish", "LevelCompleteCol", PointAlong(samples, path->finishDistance), def.roadWidth, finishBanner);

    // Scenery: trees away from the road, placed by the level's seed so a level always looks the same.
    static auto trunk = std::make_shared<Mesh>(MeshBuilder::Cylinder(0.35f, 3, 8));
    static auto crown = std::make_shared<Mesh>(MeshBuilder::Cone(2.2f, 5.5f, 10));
    auto trunkMaterial = Material::Shared(look.trunk);
    auto crownMaterial = Material::Shared(look.crown);
    // The trees depend on the exact order of draws after this call. An extra draw inside the loop
    // would move every tree that follows.
    Random::Seed(def.seed);
    GameObject* trees = Child(root->transform, "Trees", Vec3(0));
    // Tries are capped at twenty per wanted tree, so a level with little room ends up with fewer
    // trees instead of looping forever.
    for (int placed = 0, tries = 0; placed < def.trees && tries < def.trees * 20; ++tries) {
        float x = Random::Range(lo.x - 60, hi.x + 60), z = Random::Range(lo.z - 60, hi.z + 60);
        float distance = 0, roadY = 0;
        // On an 8 m road this keeps trunks at least 13 m from the centre line. A point with no
        // sample near it is far enough away.
        if (index.Nearest(x, z, distance, roadY) && distance < flatReach + 6) continue;
        float y = groundHeight(x, z);
        GameObject* tree = Child(trees->transform, "Tree", {x, y, z}, {0, Random::Range(0.0f, 360.0f), 0});
        Child(tree->transform, "Trunk", {0, 1.5f, 0})->AddComponent<MeshRenderer>(trunk, trunkMaterial);
        GameObject* top = Child(tree->transform, "Crown", {0, 5.5f, 0});
        top->tag = "Trees";
        top->AddComponent<MeshRenderer>(crown, crownMaterial);
        ++placed;
    }

    // groundHeight refers to local variables of Build, so it must not be kept or called after
    // Build returns.
    LevelDressing::Dress(*root, def, {samples, def.roadWidth, groundHeight, ground, road});
    return root;
}

}  // namespace game
