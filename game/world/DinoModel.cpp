#include "game/world/DinoModel.h"

#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/anim/Animation.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"

using namespace engine;

namespace game {

namespace {

// The joints, in the root's space (metres, +z ahead) before the model's scale. A walking pose
// keys every joint it moves at its rest place, since a key sets the position as well as the turn.
const Vec3 hips{0, 1.9f, 0};
const Vec3 leftHip{-0.38f, 1.75f, 0}, rightHip{0.38f, 1.75f, 0};
const Vec3 knee{0, -0.9f, 0.1f};  // below each hip
const Vec3 tailRoot{0, 0.15f, -0.6f};  // on the body
const Vec3 neckRoot{0, 0.4f, 1.45f};   // on the body
constexpr float bodyPitch = -8;        // degrees: chest a little up
constexpr float tailDroop = 8;
constexpr float neckTilt = -20;        // the neck leans forward from upright, and the head with it
const Vec3 headAt = neckRoot + Math::Euler({neckTilt, 0, 0}) * Vec3(0, 0.8f, 0.2f);  // on the body

/// Boxes of one rigid part gathered into a single mesh, each box in its own colour, so a part is
/// one renderer whatever it is made of.
class PartMesh {
public:
    /// A box of `size` with its centre at `centre`, turned by `euler` degrees, in the part's space.
    PartMesh& Box(Vec3 centre, Vec3 size, Vec4 colour, Vec3 euler = Vec3(0)) {
        const Mesh box = MeshBuilder::Box(size);
        const Quat turn = Math::Euler(euler);
        const auto first = static_cast<std::uint32_t>(vertices.size());
        for (Vertex v : box.Vertices()) {
            v.position = centre + turn * v.position;
            v.normal = turn * v.normal;
            vertices.push_back(v);
            colours.push_back(colour);
        }
        for (std::uint32_t i : box.Indices()) indices.push_back(first + i);
        return *this;
    }
    /// On a new object `name` at `at` under `parent`, turned by `euler` degrees.
    GameObject* Attach(Transform* parent, const std::string& name, Vec3 at, Vec3 euler, const std::shared_ptr<Material>& m) {
        auto mesh = std::make_shared<Mesh>();
        mesh->SetVertices(std::move(vertices));
        mesh->SetColours(std::move(colours));
        mesh->SetIndices(std::move(indices));
        GameObject* part = GameObject::Create(name, parent);
        part->transform->SetLocalPosition(at);
        part->transform->SetLocalEulerAngles(euler);
        part->AddComponent<MeshRenderer>(std::move(mesh), m);
        return part;
    }

private:
    std::vector<Vertex> vertices;
    std::vector<Vec4> colours;
    std::vector<std::uint32_t> indices;
};

/// Legs swing in turn about the hips, each knee folding as its leg comes forward; the body bobs
/// twice a stride and the tail sways against the step. `period` in s, `swing` in degrees.
std::shared_ptr<AnimationClip> Gait(const std::string& name, float period, float swing) {
    auto clip = std::make_shared<AnimationClip>(name, AnimationClip::Wrap::Loop);
    constexpr int steps = 8;
    for (int k = 0; k <= steps; ++k) {
        const float t = period * static_cast<float>(k) / steps;
        const float phase = std::sin(2 * Math::Pi * static_cast<float>(k) / steps);
        const float bob = 0.06f * std::abs(phase);
        clip->AddKey("Body", {t, hips + Vec3(0, bob, 0), {bodyPitch, 0, 0}});
        clip->AddKey("LegLeft", {t, leftHip + Vec3(0, bob, 0), {-swing * phase, 0, 0}});
        clip->AddKey("LegRight", {t, rightHip + Vec3(0, bob, 0), {swing * phase, 0, 0}});
        clip->AddKey("LegLeft/Shin", {t, knee, {swing * 0.8f * std::max(phase, 0.0f), 0, 0}});
        clip->AddKey("LegRight/Shin", {t, knee, {swing * 0.8f * std::max(-phase, 0.0f), 0, 0}});
        clip->AddKey("Body/Tail", {t, tailRoot, {tailDroop, 14 * phase, 0}});
        clip->AddKey("Body/Head", {t, headAt, {neckTilt + 4 * std::abs(phase), 0, 0}});
    }
    return clip;
}

/// Topples onto its side once: the body rolls over and sinks, the legs go straight.
std::shared_ptr<AnimationClip> Fall() {
    auto clip = std::make_shared<AnimationClip>("DieNew", AnimationClip::Wrap::Once);
    clip->AddKey("Body", {0, hips, {bodyPitch, 0, 0}});
    clip->AddKey("Body", {0.8f, {0, 0.75f, 0}, {0, 0, 85}});
    for (auto [leg, at] : {std::pair<std::string, Vec3>{"LegLeft", leftHip}, {"LegRight", rightHip}}) {
        clip->AddKey(leg, {0, at, {0, 0, 0}});
        clip->AddKey(leg, {0.8f, at + Vec3(0, -1.0f, 0), {0, 0, 85}});
        clip->AddKey(leg + "/Shin", {0.8f, knee, {0, 0, 0}});
    }
    return clip;
}

}  // namespace

GameObject* DinoModel::Build(Transform* parent, const std::string& name, Vec4 colour, float scale) {
    // Every dinosaur draws with the one plain material: the colours are in the meshes.
    static const std::shared_ptr<Material> plain = Material::Shared({1, 1, 1, 1});
    const Vec4 skin = colour;
    const Vec4 belly = glm::mix(colour, Vec4(1), 0.35f);
    const Vec4 dark{0.08f, 0.07f, 0.06f, 1};
    GameObject* root = GameObject::Create(name, parent);
    root->transform->SetLocalScale(Vec3(scale));

    const Quat neck = Math::Euler({neckTilt, 0, 0});
    PartMesh torso;
    torso.Box({0, 0.1f, 0.45f}, {1.1f, 1.15f, 2.3f}, skin)
        .Box(neckRoot + neck * Vec3(0, 0.35f, 0.12f), {0.55f, 0.9f, 0.62f}, skin, {neckTilt, 0, 0});
    for (float side : {-1.0f, 1.0f}) {
        const Vec3 shoulder{side * 0.5f, -0.15f, 1.25f};
        torso.Box(shoulder + Math::Euler({-30, 0, 0}) * Vec3(0, -0.25f, 0.08f), {0.16f, 0.5f, 0.16f}, belly, {-30, 0, 0});
    }
    GameObject* body = torso.Attach(root->transform, "Body", hips, {bodyPitch, 0, 0}, plain);

    PartMesh head;
    head.Box({0, 0.05f, 0.4f}, {0.72f, 0.55f, 1.25f}, skin).Box({0, -0.3f, 0.45f}, {0.56f, 0.18f, 1.0f}, belly);
    for (float side : {-1.0f, 1.0f}) head.Box({side * 0.37f, 0.18f, 0.6f}, {0.04f, 0.12f, 0.14f}, dark);
    head.Attach(body->transform, "Head", headAt, {neckTilt, 0, 0}, plain);

    PartMesh tail;
    tail.Box({0, 0, -1.05f}, {0.62f, 0.6f, 2.1f}, skin).Box({0, -0.05f, -2.85f}, {0.34f, 0.32f, 1.6f}, skin);
    tail.Attach(body->transform, "Tail", tailRoot, {tailDroop, 0, 0}, plain);

    for (float side : {-1.0f, 1.0f}) {
        PartMesh thigh, shin;
        thigh.Box({0, -0.45f, 0.05f}, {0.44f, 0.95f, 0.58f}, skin);
        shin.Box({0, -0.4f, -0.08f}, {0.28f, 0.85f, 0.3f}, belly).Box({0, -0.83f, 0.18f}, {0.38f, 0.14f, 0.62f}, belly);
        GameObject* leg = thigh.Attach(root->transform, side < 0 ? "LegLeft" : "LegRight", side < 0 ? leftHip : rightHip, Vec3(0), plain);
        shin.Attach(leg->transform, "Shin", knee, Vec3(0), plain);
    }

    auto* clips = root->AddComponent<Animation>();
    clips->AddClip(Gait("WalkNew", 1.0f, 24));
    clips->AddClip(Gait("RunNew", 0.5f, 38));
    clips->AddClip(Fall());
    clips->defaultClip = "WalkNew";
    clips->visualOnly = true;  // legs, tail and head: the collider is the root's box

    auto* collider = root->AddComponent<BoxCollider>();
    collider->SetSize({1.2f, 3.2f, 4.6f});
    collider->SetCenter({0, 1.6f, 0});
    auto* rigidbody = root->AddComponent<Rigidbody>();
    rigidbody->SetMass(800);
    rigidbody->SetKinematic(true);  // it walks where its script sends it; the truck bounces off it
    return root;
}

}  // namespace game
