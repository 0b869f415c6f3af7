// Behaviour attached to a GameObject: lifecycle callbacks, delayed calls by exposed name, and
// timed tasks that belong to it.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/core/Coroutine.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

class GameObject;
class Transform;

/// A solid contact that began this physics step, as the other body's components see it.
struct Collision {
    GameObject* gameObject = nullptr;  ///< the other object
    Vec3 point{0};                     ///< m, world
    Vec3 normal{0, 1, 0};
    float impulse = 0;                 ///< N s
};

class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    GameObject* gameObject = nullptr;
    Transform* transform = nullptr;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool value);
    /// Enabled, and its object is active in the hierarchy of a loaded scene.
    bool isActiveAndEnabled() const;

    template <typename T>
    T* GetComponent() const;

    // Lifecycle, in the order the frame loop calls them. The base versions are empty (an override
    // never calls them): the first call of an empty FixedUpdate, Update or LateUpdate tells the
    // frame loop to pass this component by in that phase from then on.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() { emptyPhases_ |= fixedPhase; }
    virtual void Update() { emptyPhases_ |= updatePhase; }
    virtual void LateUpdate() { emptyPhases_ |= latePhase; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnTriggerEnter(GameObject&) {}
    virtual void OnApplicationPause(bool) {}

    // Delayed calls by exposed name, on game time.
    void Invoke(const std::string& method, float seconds);
    void InvokeRepeating(const std::string& method, float seconds, float repeatRate);
    void CancelInvoke();
    void CancelInvoke(const std::string& method);
    bool IsInvoking() const;
    bool IsInvoking(const std::string& method) const;
    /// Calls an exposed method now; false (and a warning) when there is none of that name.
    bool CallExposed(const std::string& method, const std::string& argument = "");
    bool HasExposed(const std::string& method) const;

    // Timed tasks.
    CoroutineHandle StartCoroutine(Coroutine task);
    void StopCoroutine(const CoroutineHandle& handle);
    void StopAllCoroutines();
    size_t RunningTaskCount() const { return tasks_.size(); }

protected:
    template <typename T>
    void Expose(const std::string& name, void (T::*method)()) {
        T* self = static_cast<T*>(this);
        exposed_.push_back({name, [self, method](const std::string&) { (self->*method)(); }});
    }
    template <typename T>
    void Expose(const std::string& name, void (T::*method)(const std::string&)) {
        T* self = static_cast<T*>(this);
        exposed_.push_back({name, [self, method](const std::string& a) { (self->*method)(a); }});
    }
    template <typename T>
    void Expose(const std::string& name, void (T::*method)(std::string)) {
        T* self = static_cast<T*>(this);
        exposed_.push_back({name, [self, method](const std::string& a) { (self->*method)(a); }});
    }

private:
    friend class GameObject;
    friend class Engine;
    friend class InvokeScheduler;
    friend class TaskScheduler;
    friend class Scene;

    void ForgetTask(TaskState* state);
    void ForgetInvoke(int id);

    struct ExposedMethod {
        std::string name;
        std::function<void(const std::string&)> call;
    };
    std::vector<ExposedMethod> exposed_;
    std::vector<std::shared_ptr<TaskState>> tasks_;
    std::unordered_set<int> invokes_;  ///< ids of pending delayed calls; a set, so a fired one leaves in O(1)
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool destroyed_ = false;
    bool onEnableCalled_ = false;  ///< between OnEnable and OnDisable
    int slot_ = -1;                ///< index in the frame loop's list while enabled
    static constexpr unsigned char fixedPhase = 1, updatePhase = 2, latePhase = 4;
    unsigned char emptyPhases_ = 0;  ///< the per-frame phases this component's class leaves empty
};

}  // namespace engine

#include "engine/core/GameObject.h"

namespace engine {
template <typename T>
T* Component::GetComponent() const {
    return gameObject ? gameObject->GetComponent<T>() : nullptr;
}
}  // namespace engine
