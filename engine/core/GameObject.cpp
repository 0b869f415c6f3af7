/*
 * Carries components through their life on an object: attached, woken, enabled, disabled and
 * destroyed with it. RefreshActive works out whether the object is active and passes a change to
 * its components through Activate and Deactivate, then to its children. Those two also enter and
 * remove components in the engine's frame loop. The lookups read the loaded scenes directly, while
 * the Destroy functions only queue work for the engine.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"

namespace engine {

GameObject::GameObject(std::string n, Scene* scene)
    : name(std::move(n)), transform(&transform_), transform_(this), scene_(scene) {}

GameObject::~GameObject() {
    Expire();
    // Components first: their destructors may still look at the object.
    for (auto& c : components_) c->gameObject = this;
    // Emptied before and after the clear, because a component's destructor may call GetComponent
    // and fill the lookup cache again.
    ComponentsChanged();
    components_.clear();
    ComponentsChanged();
}

GameObject* GameObject::Create(const std::string& name, Transform* parent) {
    Scene* scene = parent ? parent->gameObject->GetScene() : SceneManager::GetActiveScene();
    if (!scene) {
        Log::Error("GameObject::Create(\"" + name + "\"): no scene is loaded");
        return nullptr;
    }
    return scene->CreateObject(name, parent);
}

// The back pointers and the list entry come before Activate, so Awake can already reach the object
// and its other components. On an inactive object Awake waits until RefreshActive turns it on.
void GameObject::Attach(std::unique_ptr<Component> component) {
    Component* c = component.get();
    c->gameObject = this;
    c->transform = transform;
    components_.push_back(std::move(component));
    ComponentsChanged();
    if (activeInHierarchy_) Activate(*c);
}

void GameObject::Activate(Component& c) {
    if (c.destroyed_) return;
    if (!c.awoken_) {
        // Set before the call, so an Awake that leads back here does not run twice.
        c.awoken_ = true;
        c.Awake();
    }
    // Awake may have disabled it, hidden the object or destroyed it.
    if (c.enabled_ && !c.onEnableCalled_ && activeInHierarchy_ && !c.destroyed_) {
        // Set and registered before OnEnable: if that hides the object, Deactivate finds the flag
        // and undoes both.
        c.onEnableCalled_ = true;
        Engine::Register(&c);
        c.OnEnable();
    }
}

// OnDisable runs only to match an earlier OnEnable.
void GameObject::Deactivate(Component& c) {
    if (!c.onEnableCalled_) return;
    c.onEnableCalled_ = false;
    Engine::Unregister(&c);
    c.OnDisable();
}

void GameObject::SetActive(bool value) {
    if (activeSelf_ == value) return;
    activeSelf_ = value;
    RefreshActive();
}

void GameObject::OnParentChanged() {
    // Counted here because RefreshActive counts only a change of active state, and a move between
    // two active parents makes none.
    StructureChanged();
    RefreshActive();
}

void GameObject::RefreshActive() {
    Transform* p = transform_.Parent();
    bool parentActive = p ? p->gameObject->activeInHierarchy_ : true;
    bool now = activeSelf_ && parentActive && scene_ && scene_->live_ && scene_->holdActivation_ == 0 &&
               !destroyPending_;
    if (now == activeInHierarchy_) {
        // Children may still differ (a parent reattached); only recurse on change.
        return;
    }
    // Stored before any callback, since Activate tests it and the children read it from their
    // parent.
    activeInHierarchy_ = now;
    StructureChanged();
    if (now) {
        // Index loop: Awake and OnEnable may add components.
        for (size_t i = 0; i < components_.size(); ++i) Activate(*components_[i]);
    } else {
        for (size_t i = 0; i < components_.size(); ++i) {
            Deactivate(*components_[i]);
            // A deactivated object's timed tasks end, as on a phone engine.
            components_[i]->StopAllCoroutines();
        }
    }
    auto children = transform_.Children();
    for (Transform* child : children) child->gameObject->RefreshActive();
}

void GameObject::MoveToScene(Scene* scene) {
    scene_ = scene;
    for (Transform* child : transform_.Children()) child->gameObject->MoveToScene(scene);
}

GameObject* GameObject::Find(const std::string& name) {
    for (Scene* s : SceneManager::LoadedScenes())
        for (auto& o : s->Objects())
            if (o->activeInHierarchy_ && o->name == name) return o.get();
    return nullptr;
}

GameObject* GameObject::FindWithTag(const std::string& tag) {
    for (Scene* s : SceneManager::LoadedScenes())
        for (auto& o : s->Objects())
            if (o->activeInHierarchy_ && o->tag == tag) return o.get();
    return nullptr;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(const std::string& tag) {
    std::vector<GameObject*> out;
    for (Scene* s : SceneManager::LoadedScenes())
        for (auto& o : s->Objects())
            if (o->activeInHierarchy_ && o->tag == tag) out.push_back(o.get());
    return out;
}

bool GameObject::SendMessage(const std::string& method, const std::string& argument) {
    bool found = false;
    for (size_t i = 0; i < components_.size(); ++i) {
        Component& c = *components_[i];
        // A called method may add components, so the walk is by index; `c` stays valid as the list
        // holds pointers.
        if (c.HasExposed(method)) {
            found = true;
            c.CallExposed(method, argument);
        }
    }
    if (!found) Log::Warning("SendMessage " + method + " has no receiver on " + name);
    return found;
}

void Destroy(GameObject* object) {
    if (object) Engine::QueueDestroy(object);
}

void Destroy(Component* component) {
    if (component) Engine::QueueDestroy(component);
}

// Due at the current game time plus `seconds`: called at 10 with 2.5, it is queued in the first
// frame that reaches 12.5. While the time scale is 0 that moment does not come nearer.
void Destroy(GameObject* object, float seconds) {
    if (object) Engine::DestroyLater(object, seconds);
}

}  // namespace engine
