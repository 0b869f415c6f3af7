#include "game/world/DinoModel.h"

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

GameObject* Part(Transform* parent, const std::string& name, Vec3 at, Vec3 size, const std::shared_ptr<Material>& m) {
    GameObject* pivot = GameObject::Create(name, parent);
    pivot->transform->SetLocalPosition(at);
    GameObject* shape = GameObject::Create(name + "Shape", pivot->transform);
    shape->transform->SetLocalPosition({0, -size.y / 2, 0});
    shape->AddComponent<MeshRenderer>(std::make_shared<Mesh>(MeshBuilder::Box(size)), m);
    return pivot;
}

/// Legs swing about their hips in pairs; the tail sways; `period` in s.
std::shared_ptr<AnimationClip> Gait(const std::string& name, float period, float swing) {
    auto clip = std::make_shared<AnimationClip>(name, AnimationClip::Wrap::Loop);
    for (int k = 0; k <= 4; ++k) {
        float t = period * static_cast<float>(k) / 4;
        float phase = std::sin(static_cast<float>(k) * Math::Pi / 2);
        clip->AddKey("LegLeft", {t, {-0.35f, 1.2f, 0}, {swing * phase, 0, 0}});
        clip->AddKey("LegRight", {t, {0.35f, 1.2f, 0}, {-swing * phase, 0, 0}});
        clip->AddKey("Tail", {t, {0, 1.5f, -0.9f}, {-70, 12 * phase, 0}});
    }
    return clip;
}

}  // namespace

GameObject* DinoModel::Build(Transform* parent, const std::string& name, Vec4 colour, float scale) {
    auto skin = Material::Shared(colour);
    auto belly = Material::Shared(glm::mix(colour, Vec4(1), 0.35f));
    GameObject* root = GameObject::Create(name, parent);
    root->transform->SetLocalScale(Vec3(scale));
    GameObject* body = Part(root->transform, "Body", {0, 2.0f, 0.4f}, {1.0f, 0.9f, 2.0f}, skin);
    body->transform->SetLocalEulerAngles({-90, 0, 0});
    Part(root->transform, "LegLeft", {-0.35f, 1.2f, 0}, {0.3f, 1.2f, 0.35f}, belly);
    Part(root->transform, "LegRight", {0.35f, 1.2f, 0}, {0.3f, 1.2f, 0.35f}, belly);
    Part(root->transform, "Neck", {0, 2.2f, 1.3f}, {0.4f, 0.9f, 0.4f}, skin)->transform->SetLocalEulerAngles({-35, 0, 0});
    Part(root->transform, "Head", {0, 3.0f, 1.7f}, {0.5f, 0.45f, 0.9f}, skin);
    Part(root->transform, "Tail", {0, 1.5f, -0.9f}, {0.35f, 1.8f, 0.35f}, skin)->transform->SetLocalEulerAngles({-70, 0, 0});

    auto* clips = root->AddComponent<Animation>();
    clips->AddClip(Gait("WalkNew", 1.0f, 25));
    clips->AddClip(Gait("RunNew", 0.45f, 40));
    auto die = std::make_shared<AnimationClip>("DieNew", AnimationClip::Wrap::Once);
    die->AddKey("Body", {0, {0, 2.0f, 0.4f}, {-90, 0, 0}});
    die->AddKey("Body", {0.8f, {0, 0.6f, 0.4f}, {-90, 0, 85}});
    clips->AddClip(die);
    clips->defaultClip = "WalkNew";

    auto* collider = root->AddComponent<BoxCollider>();
    collider->SetSize({1.0f, 2.6f, 3.0f});
    collider->SetCenter({0, 1.5f, 0.2f});
    auto* body_ = root->AddComponent<Rigidbody>();
    body_->SetMass(800);
    body_->SetKinematic(true);  // it walks where its script sends it; the truck bounces off it
    return root;
}

}  // namespace game
