/*
 * Owns a scene's objects and carries them through waking, moving between scenes, teardown and
 * removal. Removal has two stages: an object is first marked destroyPending_, and later its links
 * in the transform tree are cut and its memory freed. DestroyAll does this for the whole scene and
 * makes the OnDestroy calls itself, while Sweep takes out just the marked objects and makes no
 * such calls. Instantiate builds a tree through CreateObject, with waking held back by
 * holdActivation_ until the root is placed.
 */
#include "engine/core/Scene.h"

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"

namespace engine {

Scene::~Scene() { DestroyAll(); }

GameObject* Scene::CreateObject(const std::string& name, Transform* parent) {
    objects_.push_back(std::make_unique<GameObject>(name, this));
    GameObject* o = objects_.back().get();
    if (parent) o->transform->SetParent(parent, false);
    o->RefreshActive();
    return o;
}

std::vector<GameObject*> Scene::GetRootGameObjects() const {
    std::vector<GameObject*> roots;
    for (auto& o : objects_)
        if (!o->transform->Parent()) roots.push_back(o.get());
    return roots;
}

void Scene::Activate() {
    live_ = true;
    // Roots in creation order; each brings its children. Index loop: Awake may create objects.
    for (size_t i = 0; i < objects_.size(); ++i) {
        GameObject* o = objects_[i].get();
        if (!o->transform->Parent()) o->RefreshActive();
    }
}

void Scene::DestroyAll() {
    // Every object is marked before the first handler runs, so a handler that looks at a peer
    // finds it already pending.
    for (auto& o : objects_) o->destroyPending_ = true;
    // Disable first, everywhere, then destroy: OnDestroy handlers may still look at their peers.
    for (size_t i = 0; i < objects_.size(); ++i) {
        GameObject* o = objects_[i].get();
        if (!o->transform->Parent()) o->RefreshActive();
    }
    for (size_t i = 0; i < objects_.size(); ++i)
        for (auto& c : objects_[i]->components_)
            if (c->awoken_ && !c->destroyed_) {
                // Set before the call, so a handler that leads back into destruction cannot bring
                // on a second OnDestroy. Components that never woke are passed over.
                c->destroyed_ = true;
                c->OnDestroy();
            }
    for (auto& o : objects_) Engine::NotifyDestroyed(*o);
    // Children are unhooked first so no transform points at a freed parent.
    for (auto& o : objects_) {
        o->transform_.parent_ = nullptr;
        o->transform_.children_.clear();
    }
    objects_.clear();
    live_ = false;
}

void Scene::Sweep() {
    bool any = std::any_of(objects_.begin(), objects_.end(), [](auto& o) { return o->destroyPending_; });
    if (!any) return;
    for (auto& o : objects_) {
        if (!o->destroyPending_) continue;
        Transform* p = o->transform_.parent_;
        // A parent that stays must forget this child. A parent that is pending too clears its own
        // list in this same loop.
        if (p && !p->gameObject->destroyPending_) std::erase(p->children_, &o->transform_);
        o->transform_.parent_ = nullptr;
        o->transform_.children_.clear();
    }
    // Freed in a second pass, because the loop above still reads the gameObject of parents that
    // may be going as well.
    std::erase_if(objects_, [](auto& o) { return o->destroyPending_; });
}

std::unique_ptr<GameObject> Scene::Release(GameObject* object) {
    for (auto it = objects_.begin(); it != objects_.end(); ++it) {
        if (it->get() == object) {
            auto owned = std::move(*it);
            objects_.erase(it);
            return owned;
        }
    }
    return nullptr;
}

void Scene::Adopt(std::unique_ptr<GameObject> object) { objects_.push_back(std::move(object)); }

GameObject* Instantiate(const Template& templ, const Vec3& position, const Quat& rotation, Transform* parent) {
    Scene* scene = parent ? parent->gameObject->GetScene() : SceneManager::GetActiveScene();
    if (!scene || !templ) return nullptr;
    // The tree wakes only once it stands in its place, so Awake sees the final position.
    size_t first = scene->objects_.size();
    // A counter rather than a flag, so a template may call Instantiate itself: the inner call goes
    // from 2 back to 1 and the outer hold remains.
    ++scene->holdActivation_;
    GameObject* root = templ(*scene);
    if (root) {
        if (parent) root->transform->SetParent(parent, false);
        root->transform->SetPosition(position);
        root->transform->SetRotation(rotation);
    }
    --scene->holdActivation_;
    // Starts at the old size, so it reaches what the template appended, even when the template
    // returned no root.
    for (size_t i = first; i < scene->objects_.size(); ++i) scene->objects_[i]->RefreshActive();
    return root;
}

}  // namespace engine
