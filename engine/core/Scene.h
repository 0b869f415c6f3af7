// A scene: the objects it owns. Objects of a scene that is still being built get no lifecycle
// calls until the scene is activated.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

namespace engine {

class Scene {
public:
    Scene(std::string name, int buildIndex) : name_(std::move(name)), buildIndex_(buildIndex) {}
    ~Scene();

    const std::string& name() const { return name_; }
    int buildIndex() const { return buildIndex_; }
    bool isLoaded() const { return live_; }

    GameObject* CreateObject(const std::string& name, Transform* parent = nullptr);
    std::vector<GameObject*> GetRootGameObjects() const;
    const std::vector<std::unique_ptr<GameObject>>& Objects() const { return objects_; }
    size_t ObjectCount() const { return objects_.size(); }

private:
    friend class SceneManager;
    friend class GameObject;
    friend class Engine;
    friend GameObject* Instantiate(const std::function<GameObject*(Scene&)>&, const Vec3&, const Quat&, Transform*);

    /// Makes the scene live: objects wake and enable in creation order.
    void Activate();
    /// Disables and destroys every object (the scene is unloaded).
    void DestroyAll();
    /// Really removes objects whose destruction is pending.
    void Sweep();
    std::unique_ptr<GameObject> Release(GameObject* object);
    void Adopt(std::unique_ptr<GameObject> object);

    std::string name_;
    int buildIndex_;
    bool live_ = false;
    int holdActivation_ = 0;  ///< while a template builds, its objects wait to wake
    std::vector<std::unique_ptr<GameObject>> objects_;
};

/// A named builder of an object tree: what an editor would store as a prefab.
using Template = std::function<GameObject*(Scene&)>;

/// Builds the template in the active scene and places its root.
GameObject* Instantiate(const Template& templ, const Vec3& position, const Quat& rotation,
                        Transform* parent = nullptr);

}  // namespace engine
