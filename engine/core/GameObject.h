// A named object in a scene: tag, layer, active flag, a Transform in a hierarchy, and the
// components that give it behaviour.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace engine {

class Component;
class Scene;

class GameObject : public Object {
public:
    GameObject(std::string name, Scene* scene);
    ~GameObject() override;

    std::string name;
    std::string tag = "Untagged";
    int layer = 0;  ///< 0 to 31
    Transform* const transform;

    /// Creates an object in the active scene, or in the parent's scene under that parent.
    static GameObject* Create(const std::string& name, Transform* parent = nullptr);

    template <typename T, typename... Args>
    T* AddComponent(Args&&... args) {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T* c = owned.get();
        Attach(std::move(owned));
        return c;
    }
    template <typename T>
    T* GetComponent() const {
        // Remembered per type until the components change: the interface and the game ask the same
        // objects for the same components every frame, and each miss costs a cast per component.
        const std::type_info* type = &typeid(T);
        for (const Lookup& l : lookups_)
            if (l.type == type) return static_cast<T*>(l.found);
        T* found = nullptr;
        for (auto& c : components_)
            if ((found = dynamic_cast<T*>(c.get()))) break;
        lookups_.push_back({type, found});
        return found;
    }
    template <typename T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (Transform* child : transform->Children())
            if (T* t = child->gameObject->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <typename T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

    /// Shows or hides the object; enable and disable run down the hierarchy.
    void SetActive(bool value);
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    bool CompareTag(const std::string& t) const { return tag == t; }
    Scene* GetScene() const { return scene_; }
    bool IsDestroyPending() const { return destroyPending_; }

    /// Active objects of every loaded scene only.
    static GameObject* Find(const std::string& name);
    static GameObject* FindWithTag(const std::string& tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(const std::string& tag);

    /// Calls the exposed method of that name on every component of this object.
    bool SendMessage(const std::string& method, const std::string& argument = "");

    /// Counts the changes to what the scenes hold: an object shown or hidden in the hierarchy,
    /// re-parented or destroyed; a component added, removed, enabled or disabled. A cache of the
    /// objects that would otherwise be looked up every frame (the interface's focus) compares it.
    static unsigned long long StructureVersion() { return structureVersion_; }

private:
    friend class Transform;
    friend class Scene;
    friend class SceneManager;
    friend class Engine;
    friend class Component;
    friend void Destroy(GameObject*);
    friend GameObject* Instantiate(const std::function<GameObject*(Scene&)>&, const Vec3&, const Quat&, Transform*);

    template <typename T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy()) return;
        for (auto* t : GetComponents<T>()) out.push_back(t);
        for (Transform* child : transform->Children())
            child->gameObject->CollectInChildren<T>(out, includeInactive);
    }
    void Attach(std::unique_ptr<Component> component);
    void OnParentChanged();
    /// Recomputes activeInHierarchy here and below, running enable or disable where it changed.
    void RefreshActive();
    void Activate(Component& c);
    void Deactivate(Component& c);
    void MoveToScene(Scene* scene);

    /// Called whenever components_ changes.
    void ComponentsChanged() {
        lookups_.clear();
        StructureChanged();
    }
    static void StructureChanged() { ++structureVersion_; }
    static inline unsigned long long structureVersion_ = 1;

    struct Lookup {
        const std::type_info* type;
        void* found;  ///< the T* GetComponent<T> found, or null
    };
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
    mutable std::vector<Lookup> lookups_;
    Scene* scene_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool destroyPending_ = false;
};

/// Removes the object (with its children) or the component at the end of the frame.
void Destroy(GameObject* object);
void Destroy(Component* component);
/// Removes it after that many seconds of game time.
void Destroy(GameObject* object, float seconds);

/// Creates an object tree from a template in the active scene, placed at a position.
class Scene;
}  // namespace engine
