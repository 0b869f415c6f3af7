#include "game/world/DinoModel.h"

#include <cmath>
#include <memory>
#include <string>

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

/// A joint named `name` at `at` under `parent`, carrying a box of `size` whose centre sits `offset` from the joint.
GameObject* Joint(Transform* parent, const std::string& name, Vec3 at, Vec3 offset, Vec3 size, const std::shared_ptr<Material>& m) {
    GameObject* joint = GameObject::Create(name, parent);
    joint->transform->SetLocalPosition(at);
    GameObject* shape = GameObject::Create(name + "Shape", joint->transform);
    shape->transform->SetLocalPosition(offset);
    shape->AddComponent<MeshRenderer>(std::make_shared<Mesh>(MeshBuilder::Box(size)), m);
    return joint;
}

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
        clip->AddKey("Body/Neck/Head", {t, {0, 0.8f, 0.2f}, {4 * std::abs(phase), 0, 0}});
    }
    return clip;
}

/// Topples onto its side once: the body rolls over and sinks, the legs go straight.
std::shared_ptr<AnimationClip> Fall() {
    auto clip = std::make_shared<AnimationClip>("DieNew", AnimationClip::Wrap::Once);
    clip->AddKey("Body", {0, hips, {bodyPitch, 0, 0}});
    clip->AddKey("Body", {0.8f, {0, 0.75f, 0}, {0, 0, 85}});
    for (const char* leg : {"LegLeft", "LegRight"}) {
        const Vec3 at = std::string(leg) == "LegLeft" ? leftHip : rightHip;
        clip->AddKey(leg, {0, at, {0, 0, 0}});
        clip->AddKey(leg, {0.8f, at + Vec3(0, -1.0f, 0), {0, 0, 85}});
        clip->AddKey(std::string(leg) + "/Shin", {0.8f, knee, {0, 0, 0}});
    }
    return clip;
}

}  // namespace

GameObject* DinoModel::Build(Transform* parent, const std::string& name, Vec4 colour, float scale) {
    auto skin = Material::Shared(colour);
    auto belly = Material::Shared(glm::mix(colour, Vec4(1), 0.35f));
    auto dark = Material::Shared({0.08f, 0.07f, 0.06f, 1});
    GameObject* root = GameObject::Create(name, parent);
    root->transform->SetLocalScale(Vec3(scale));

    GameObject* body = Joint(root->transform, "Body", hips, {0, 0.1f, 0.45f}, {1.1f, 1.15f, 2.3f}, skin);
    body->transform->SetLocalEulerAngles({bodyPitch, 0, 0});
    Transform* b = body->transform;
    GameObject* tail = Joint(b, "Tail", tailRoot, {0, 0, -1.05f}, {0.62f, 0.6f, 2.1f}, skin);
    tail->transform->SetLocalEulerAngles({tailDroop, 0, 0});
    Joint(tail->transform, "TailTip", {0, -0.05f, -2.05f}, {0, 0, -0.8f}, {0.34f, 0.32f, 1.6f}, skin);
    GameObject* neck = Joint(b, "Neck", neckRoot, {0, 0.35f, 0.12f}, {0.55f, 0.9f, 0.62f}, skin);
    neck->transform->SetLocalEulerAngles({-20, 0, 0});
    GameObject* head = Joint(neck->transform, "Head", {0, 0.8f, 0.2f}, {0, 0.05f, 0.4f}, {0.72f, 0.55f, 1.25f}, skin);
    Joint(head->transform, "Jaw", {0, -0.25f, 0.1f}, {0, -0.05f, 0.35f}, {0.56f, 0.18f, 1.0f}, belly);
    for (float side : {-1.0f, 1.0f}) {
        Joint(head->transform, side < 0 ? "EyeLeft" : "EyeRight", {side * 0.37f, 0.18f, 0.6f}, {0, 0, 0}, {0.04f, 0.12f, 0.14f}, dark);
        GameObject* arm = Joint(b, side < 0 ? "ArmLeft" : "ArmRight", {side * 0.5f, -0.15f, 1.25f}, {0, -0.25f, 0.08f},
                                {0.16f, 0.5f, 0.16f}, belly);
        arm->transform->SetLocalEulerAngles({-30, 0, 0});
    }
    for (float side : {-1.0f, 1.0f}) {
        GameObject* leg = Joint(root->transform, side < 0 ? "LegLeft" : "LegRight", side < 0 ? leftHip : rightHip,
                                {0, -0.45f, 0.05f}, {0.44f, 0.95f, 0.58f}, skin);
        GameObject* shin = Joint(leg->transform, "Shin", knee, {0, -0.4f, -0.08f}, {0.28f, 0.85f, 0.3f}, belly);
        Joint(shin->transform, "Foot", {0, -0.83f, 0}, {0, 0, 0.18f}, {0.38f, 0.14f, 0.62f}, belly);
    }

    auto* clips = root->AddComponent<Animation>();
    clips->AddClip(Gait("WalkNew", 1.0f, 24));
    clips->AddClip(Gait("RunNew", 0.5f, 38));
    clips->AddClip(Fall());
    clips->defaultClip = "WalkNew";

    auto* collider = root->AddComponent<BoxCollider>();
    collider->SetSize({1.2f, 3.2f, 4.6f});
    collider->SetCenter({0, 1.6f, 0});
    auto* rigidbody = root->AddComponent<Rigidbody>();
    rigidbody->SetMass(800);
    rigidbody->SetKinematic(true);  // it walks where its script sends it; the truck bounces off it
    return root;
}

}  // namespace game
