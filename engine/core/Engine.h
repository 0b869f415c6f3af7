// The frame loop. One frame, in this order:
//   1. systems' BeginFrame (input and pointer events)
//   2. Start for components enabled since the last frame
//   3. fixed steps on game time (FixedUpdate, then systems' FixedStep: physics and contacts),
//      at most maxFixedSteps a frame
//   4. Update
//   5. due delayed calls, then due timed tasks
//   6. LateUpdate
//   7. systems' AfterLateUpdate (tweens and animation), then systems' Render
//   8. end of frame: destruction, scene changes, systems' EndFrame, and the store's commit
#pragma once
#include <cstddef>
#include <vector>

namespace engine {

class Component;
class GameObject;
void Destroy(GameObject*);
void Destroy(Component*);
void Destroy(GameObject*, float);

/// A subsystem the frame loop drives (input, physics, tweens, renderer, audio...).
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    virtual void BeginFrame() {}
    virtual void FixedStep() {}
    virtual void AfterLateUpdate() {}
    virtual void Render() {}
    virtual void EndFrame() {}
    /// Called just before an object is freed, so a system can drop what it holds for it.
    virtual void OnObjectDestroyed(GameObject&) {}
    /// After every scene load (a fresh scene may bring cameras, bodies...).
    virtual void OnSceneChanged() {}
};

class Engine {
public:
    /// Runs one frame that took `realSeconds` of real time.
    static void Frame(double realSeconds);
    /// Safe at any time, also from a callback inside a frame: a system added then is first
    /// called in the frame's next phase, one removed is not called again.
    static void AddSystem(EngineSystem* system);
    static void RemoveSystem(EngineSystem* system);
    /// The installed systems (a removed one reads as null until the running phase ends).
    static const std::vector<EngineSystem*>& Systems();

    static void ApplicationPause(bool paused);
    static void RequestQuit(int exitCode = 0);
    static bool QuitRequested();
    static int ExitCode();

    /// Destroys every scene and pending task and call, and resets time (tests, shutdown).
    static void Reset();

    static size_t EnabledComponentCount();
    static constexpr int maxFixedSteps = 5;

private:
    friend class Component;
    friend class GameObject;
    friend class Scene;
    friend class SceneManager;
    friend void Destroy(GameObject*);
    friend void Destroy(Component*);
    friend void Destroy(GameObject*, float);
    static void Register(Component* c);
    static void Unregister(Component* c);
    static void QueueDestroy(GameObject* object);
    static void QueueDestroy(Component* component);
    static void DestroyLater(GameObject* object, float seconds);
    static void NotifyDestroyed(GameObject& object);
    static void NotifySceneChanged();
    static void RunPendingStarts();
    /// Calls fn on every enabled component that has work in this phase of the frame.
    template <typename Fn>
    static void ForEachEnabled(unsigned char phase, Fn fn);
    static void Sweep();
    static void Compact();
};

}  // namespace engine
