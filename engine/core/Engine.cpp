#include "engine/core/Engine.h"

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/InvokeScheduler.h"
#include "engine/core/Prefs.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/TaskScheduler.h"
#include "engine/core/Time.h"

namespace engine {

namespace {
struct LoopState {
    std::vector<Component*> enabled;  // enabled components of active objects; null = left
    bool holes = false;
    // Per phase (fixed, update, late), the enabled components with work in it, in `enabled` order;
    // made again when the membership changed (`changes` moved on) since it was made.
    struct Workers {
        std::vector<Component*> list;
        unsigned long long madeAt = ~0ull;
    };
    Workers workers[3];
    unsigned long long changes = 0;
    std::vector<Component*> unstarted;
    std::vector<EngineSystem*> systems;  // null = removed while a walk was under way
    int systemWalks = 0;                 // walks of `systems` under way (they nest)
    bool systemHoles = false;
    std::vector<Ref<Component>> componentsToDestroy;
    bool objectsToDestroy = false;
    struct Timed {
        double due;
        Ref<GameObject> object;
    };
    std::vector<Timed> timedDestroys;
    double fixedAccumulator = 0;
    bool quit = false;
    int exitCode = 0;
};
LoopState& L() {
    static LoopState s;
    return s;
}

// Systems are called by index over the list as it was when the walk began: a system added from a
// callback (a tween system installed by the first tween) joins from the next walk on, one removed
// is skipped from now on, and the list is closed up only when no walk is under way.
template <typename Fn>
void ForEachSystem(Fn fn) {
    LoopState& s = L();
    ++s.systemWalks;
    const size_t count = s.systems.size();
    for (size_t i = 0; i < count; ++i)
        if (EngineSystem* sys = s.systems[i]) fn(*sys);
    if (--s.systemWalks == 0 && s.systemHoles) {
        std::erase(s.systems, nullptr);
        s.systemHoles = false;
    }
}

}  // namespace

/// Calls fn on every enabled component that has work in this phase (see Component::emptyPhases_),
/// in the order they were enabled. Most components (renderers, colliders) have none.
template <typename Fn>
void Engine::ForEachEnabled(unsigned char phase, Fn fn) {
    LoopState& s = L();
    LoopState::Workers& workers = s.workers[phase == Component::fixedPhase ? 0 : phase == Component::updatePhase ? 1 : 2];
    if (workers.madeAt != s.changes) {
        workers.list.clear();
        for (Component* c : s.enabled)
            if (c && !(c->emptyPhases_ & phase)) workers.list.push_back(c);
        workers.madeAt = s.changes;
    }
    // Components enabled during this pass (their slots lie past the end) wait for the next frame;
    // one disabled meanwhile has left its slot.
    const int count = static_cast<int>(s.enabled.size());
    const size_t listed = workers.list.size();
    for (size_t i = 0; i < listed; ++i) {
        Component* c = workers.list[i];
        if (c->slot_ < 0 || c->slot_ >= count) continue;
        fn(*c);
        if (c->emptyPhases_ & phase) ++s.changes;  // it had nothing to do after all: drop it
    }
}

void Engine::Register(Component* c) {
    ++L().changes;
    c->slot_ = static_cast<int>(L().enabled.size());
    L().enabled.push_back(c);
    if (!c->started_) L().unstarted.push_back(c);
}

void Engine::Unregister(Component* c) {
    ++L().changes;
    if (c->slot_ >= 0 && c->slot_ < static_cast<int>(L().enabled.size()) && L().enabled[c->slot_] == c)
        L().enabled[c->slot_] = nullptr;
    c->slot_ = -1;
    L().holes = true;
    std::erase(L().unstarted, c);
}

void Engine::Compact() {
    LoopState& s = L();
    if (!s.holes) return;
    size_t out = 0;
    for (Component* c : s.enabled) {
        if (!c) continue;
        c->slot_ = static_cast<int>(out);
        s.enabled[out++] = c;
    }
    s.enabled.resize(out);
    s.holes = false;
}

void Engine::RunPendingStarts() {
    auto& list = L().unstarted;
    while (!list.empty()) {
        std::vector<Component*> batch;
        batch.swap(list);
        for (Component* c : batch) {
            if (c->started_ || c->slot_ < 0) continue;
            c->started_ = true;
            c->Start();
        }
    }
}

void Engine::Frame(double realSeconds) {
    LoopState& s = L();
    ++Time::frameCount;
    if (realSeconds < 0) realSeconds = 0;
    Time::unscaledDeltaTime = static_cast<float>(realSeconds);
    Time::unscaledTime += realSeconds;
    Time::realtimeSinceStartup += realSeconds;
    float frameDelta = static_cast<float>(std::min<double>(realSeconds, Time::maximumDeltaTime));
    float dt = frameDelta * std::max(0.0f, Time::timeScale);
    Time::time += dt;

    Input::BeginFrame();
    ForEachSystem([](EngineSystem& sys) { sys.BeginFrame(); });
    RunPendingStarts();

    s.fixedAccumulator += dt;
    int steps = 0;
    while (s.fixedAccumulator + 1e-9 >= Time::fixedDeltaTime && steps < maxFixedSteps) {
        s.fixedAccumulator -= Time::fixedDeltaTime;
        Time::fixedTime += Time::fixedDeltaTime;
        Time::deltaTime = Time::fixedDeltaTime;
        ForEachEnabled(Component::fixedPhase, [](Component& c) { c.FixedUpdate(); });
        ForEachSystem([](EngineSystem& sys) { sys.FixedStep(); });
        ++steps;
    }
    if (steps == maxFixedSteps) s.fixedAccumulator = std::min<double>(s.fixedAccumulator, Time::fixedDeltaTime);
    Time::deltaTime = dt;

    RunPendingStarts();
    ForEachEnabled(Component::updatePhase, [](Component& c) { c.Update(); });

    InvokeScheduler::Instance().RunDue(Time::time);
    TaskScheduler::Instance().RunDue();
    if (!s.timedDestroys.empty()) {
        std::erase_if(s.timedDestroys, [](LoopState::Timed& t) {
            if (!t.object) return true;
            if (t.due > Time::time) return false;
            QueueDestroy(t.object.Get());
            return true;
        });
    }

    ForEachEnabled(Component::latePhase, [](Component& c) { c.LateUpdate(); });
    ForEachSystem([](EngineSystem& sys) { sys.AfterLateUpdate(); });
    ForEachSystem([](EngineSystem& sys) { sys.Render(); });

    Sweep();
    SceneManager::ProcessLoads();
    Sweep();
    ForEachSystem([](EngineSystem& sys) { sys.EndFrame(); });
    // The frame's writes reach the disk before the next frame begins.
    Prefs::Commit();
}

void Engine::QueueDestroy(GameObject* object) {
    if (!object || object->destroyPending_) return;
    L().objectsToDestroy = true;
    // Mark the whole tree now, so nothing finds it for the rest of the frame.
    std::vector<GameObject*> stack{object};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        o->destroyPending_ = true;
        for (Transform* child : o->transform->Children()) stack.push_back(child->gameObject);
    }
}

void Engine::QueueDestroy(Component* component) {
    if (component && !component->destroyed_) L().componentsToDestroy.push_back(component);
}

void Engine::DestroyLater(GameObject* object, float seconds) {
    L().timedDestroys.push_back({Time::time + seconds, object});
}

void Engine::NotifyDestroyed(GameObject& object) {
    ForEachSystem([&object](EngineSystem& sys) { sys.OnObjectDestroyed(object); });
}

void Engine::Sweep() {
    LoopState& s = L();
    if (!s.componentsToDestroy.empty()) {
        auto list = std::move(s.componentsToDestroy);
        s.componentsToDestroy.clear();
        for (auto& ref : list) {
            Component* c = ref.Get();
            if (!c || c->destroyed_) continue;
            GameObject* o = c->gameObject;
            o->Deactivate(*c);
            c->destroyed_ = true;
            if (c->awoken_) c->OnDestroy();
            std::erase_if(o->components_, [c](auto& p) { return p.get() == c; });
            o->ComponentsChanged();
        }
    }
    while (s.objectsToDestroy) {
        s.objectsToDestroy = false;
        for (Scene* scene : SceneManager::LoadedScenes()) {
            std::vector<GameObject*> doomed;
            for (auto& o : scene->Objects())
                if (o->destroyPending_) doomed.push_back(o.get());
            if (doomed.empty()) continue;
            // Disable everything that goes first, then destroy: OnDestroy may look at a sibling.
            for (GameObject* o : doomed) o->RefreshActive();
            // By index: an OnDestroy may add a component to its own object.
            for (GameObject* o : doomed)
                for (size_t i = 0; i < o->components_.size(); ++i) {
                    Component* c = o->components_[i].get();
                    if (c->awoken_ && !c->destroyed_) {
                        c->destroyed_ = true;
                        c->OnDestroy();
                    }
                }
            for (GameObject* o : doomed) NotifyDestroyed(*o);
            scene->Sweep();
        }
    }
    Compact();
}

void Engine::AddSystem(EngineSystem* system) {
    if (system && std::find(L().systems.begin(), L().systems.end(), system) == L().systems.end())
        L().systems.push_back(system);
}

void Engine::RemoveSystem(EngineSystem* system) {
    LoopState& s = L();
    auto it = std::find(s.systems.begin(), s.systems.end(), system);
    if (it == s.systems.end() || !system) return;
    if (s.systemWalks > 0) {
        *it = nullptr;
        s.systemHoles = true;
    } else {
        s.systems.erase(it);
    }
}

void Engine::NotifySceneChanged() {
    ForEachSystem([](EngineSystem& sys) { sys.OnSceneChanged(); });
}
const std::vector<EngineSystem*>& Engine::Systems() { return L().systems; }

void Engine::ApplicationPause(bool paused) {
    for (Scene* scene : SceneManager::LoadedScenes())
        for (size_t i = 0; i < scene->Objects().size(); ++i) {
            GameObject* o = scene->Objects()[i].get();
            if (!o->activeInHierarchy()) continue;
            for (size_t k = 0; k < o->Components().size(); ++k) {
                Component* c = o->Components()[k].get();
                if (c->enabled()) c->OnApplicationPause(paused);
            }
        }
}

void Engine::RequestQuit(int exitCode) {
    L().quit = true;
    L().exitCode = exitCode;
}
bool Engine::QuitRequested() { return L().quit; }
int Engine::ExitCode() { return L().exitCode; }
size_t Engine::EnabledComponentCount() {
    size_t n = 0;
    for (Component* c : L().enabled) n += c != nullptr;
    return n;
}

void Engine::Reset() {
    SceneManager::UnloadAll();
    LoopState& s = L();
    s.enabled.clear();
    ++s.changes;
    s.unstarted.clear();
    s.holes = false;
    s.componentsToDestroy.clear();
    s.timedDestroys.clear();
    s.objectsToDestroy = false;
    s.fixedAccumulator = 0;
    s.quit = false;
    s.exitCode = 0;
    InvokeScheduler::Instance().Clear();
    TaskScheduler::Instance().Clear();
    Input::Reset();
    Time::Reset();
}

}  // namespace engine
