// The build list of scenes and the loading of one: at once after the current frame, or
// step by step behind a progress value that holds at 0.9 until the scene may activate.
#pragma once
#include <coroutine>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Scene.h"

namespace engine {

enum class LoadSceneMode { Single, Additive };
const char* LoadSceneModeName(LoadSceneMode mode);

/// A scene builder's work as a coroutine: it creates objects and `co_yield`s the fraction of
/// the work done (0 to 1) between its steps; an asynchronous load runs one step a frame.
class SceneBuild {
public:
    struct promise_type {
        float progress = 0;
        SceneBuild get_return_object() { return SceneBuild(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        std::suspend_always yield_value(float done) noexcept {
            progress = done;
            return {};
        }
        void return_void() {}
        void unhandled_exception() { throw; }
    };
    using Handle = std::coroutine_handle<promise_type>;
    explicit SceneBuild(Handle h) : handle_(h) {}
    SceneBuild(SceneBuild&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
    SceneBuild(const SceneBuild&) = delete;
    ~SceneBuild() {
        if (handle_) handle_.destroy();
    }
    /// Runs the next step; false once the build is complete.
    bool Step() {
        if (!handle_ || handle_.done()) return false;
        handle_.resume();
        return !handle_.done();
    }
    float Progress() const { return handle_ ? (handle_.done() ? 1.0f : handle_.promise().progress) : 1.0f; }

private:
    Handle handle_;
};

using SceneBuilder = std::function<SceneBuild(Scene&)>;

class AsyncOperation {
public:
    float progress = 0;               ///< 0 to 0.9 while building; 1 once active
    bool isDone = false;
    bool allowSceneActivation = true;

private:
    friend class SceneManager;
    std::unique_ptr<Scene> scene;
    std::unique_ptr<SceneBuild> build;
    LoadSceneMode mode = LoadSceneMode::Single;
};

class SceneManager {
public:
    /// Adds a scene to the build list; returns its build index.
    static int AddToBuild(const std::string& name, SceneBuilder builder);
    static void ClearBuild();
    static int SceneCountInBuild();
    static int BuildIndexOf(const std::string& name);  ///< -1 when absent
    static std::string NameOfBuildIndex(int index);

    /// Takes effect after the current frame. An unknown scene is logged and ignored.
    static void LoadScene(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
    static void LoadScene(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
    /// Empty pointer for an unknown scene (logged).
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name,
                                                          LoadSceneMode mode = LoadSceneMode::Single);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex,
                                                          LoadSceneMode mode = LoadSceneMode::Single);

    static Scene* GetActiveScene();
    static std::vector<Scene*> LoadedScenes();  ///< live scenes, the persistent one last
    static void DontDestroyOnLoad(GameObject* object);

    static Event<Scene&, LoadSceneMode> sceneLoaded;

    /// The frame loop's end-of-frame step: advances asynchronous loads and carries out requests.
    static void ProcessLoads();
    /// Removes every scene and pending load (shutdown and tests).
    static void UnloadAll();

private:
    static void Activate(std::unique_ptr<Scene> scene, LoadSceneMode mode);
    static Scene& Persistent();
};

}  // namespace engine
