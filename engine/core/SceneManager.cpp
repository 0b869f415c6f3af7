/*
 * Keeps the list of scenes that can be built and turns load requests into live scenes. LoadScene
 * and LoadSceneAsync queue work in the shared State; ProcessLoads steps the builders and passes
 * each finished scene to Activate, which puts it in the loaded list, wakes its objects and then
 * tells the listeners. Asynchronous loads are handled before the synchronous request. The
 * persistent scene stands outside the loaded list, so a Single load leaves its objects alone.
 */
#include "engine/core/SceneManager.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {

Event<Scene&, LoadSceneMode> SceneManager::sceneLoaded;

namespace {
struct BuildEntry {
    std::string name;
    SceneBuilder builder;
};
struct State {
    std::vector<BuildEntry> build;
    std::vector<std::unique_ptr<Scene>> loaded;  // live scenes, in load order
    std::unique_ptr<Scene> persistent;           // objects kept across loads
    Scene* active = nullptr;
    // An index into build, or -1 for no request. There is one slot, so a later LoadScene call
    // before ProcessLoads replaces the earlier one.
    int requested = -1;                          // synchronous load asked for this frame
    LoadSceneMode requestedMode = LoadSceneMode::Single;
    std::vector<std::shared_ptr<AsyncOperation>> async;
};
State& S() {
    static State s;
    return s;
}
}  // namespace

Scene& SceneManager::Persistent() {
    State& s = S();
    if (!s.persistent) {
        s.persistent = std::make_unique<Scene>("DontDestroyOnLoad", -1);
        // This scene does not pass through Activate, so it is marked live here. Its build index of
        // -1 lies outside the build list.
        s.persistent->live_ = true;
    }
    return *s.persistent;
}

namespace {
void RunToEnd(SceneBuild& build) {
    while (build.Step()) {
    }
}
}  // namespace

const char* LoadSceneModeName(LoadSceneMode mode) { return mode == LoadSceneMode::Single ? "Single" : "Additive"; }

int SceneManager::AddToBuild(const std::string& name, SceneBuilder builder) {
    S().build.push_back({name, std::move(builder)});
    // The index is the position in the list, so the first scene gets 0. Names are not checked for
    // duplicates; BuildIndexOf finds the first match.
    return static_cast<int>(S().build.size()) - 1;
}

void SceneManager::ClearBuild() { S().build.clear(); }
int SceneManager::SceneCountInBuild() { return static_cast<int>(S().build.size()); }

int SceneManager::BuildIndexOf(const std::string& name) {
    for (size_t i = 0; i < S().build.size(); ++i)
        if (S().build[i].name == name) return static_cast<int>(i);
    return -1;
}

std::string SceneManager::NameOfBuildIndex(int index) {
    if (index < 0 || index >= SceneCountInBuild()) return "";
    return S().build[index].name;
}

void SceneManager::LoadScene(const std::string& name, LoadSceneMode mode) {
    int index = BuildIndexOf(name);
    if (index < 0) {
        Log::Error("Scene '" + name + "' couldn't be loaded because it is not in the build list");
        return;
    }
    LoadScene(index, mode);
}

void SceneManager::LoadScene(int buildIndex, LoadSceneMode mode) {
    if (buildIndex < 0 || buildIndex >= SceneCountInBuild()) {
        Log::Error(Str("Scene with build index ", buildIndex, " couldn't be loaded because it is not in the build list"));
        return;
    }
    S().requested = buildIndex;
    S().requestedMode = mode;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name, LoadSceneMode mode) {
    int index = BuildIndexOf(name);
    if (index < 0) {
        Log::Error("Scene '" + name + "' couldn't be loaded because it is not in the build list");
        return nullptr;
    }
    return LoadSceneAsync(index, mode);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex, LoadSceneMode mode) {
    if (buildIndex < 0 || buildIndex >= SceneCountInBuild()) {
        Log::Error(Str("Scene with build index ", buildIndex, " couldn't be loaded because it is not in the build list"));
        return nullptr;
    }
    auto op = std::make_shared<AsyncOperation>();
    op->scene = std::make_unique<Scene>(S().build[buildIndex].name, buildIndex);
    // The coroutine starts suspended, so its body waits for the first Step in ProcessLoads. It
    // refers to the Scene, whose heap address does not change when the unique_ptr is moved later.
    op->build = std::make_unique<SceneBuild>(S().build[buildIndex].builder(*op->scene));
    op->mode = mode;
    // The list shares ownership, so the load goes on even if the caller drops the returned
    // pointer.
    S().async.push_back(op);
    return op;
}

Scene* SceneManager::GetActiveScene() { return S().active; }

std::vector<Scene*> SceneManager::LoadedScenes() {
    std::vector<Scene*> out;
    for (auto& s : S().loaded) out.push_back(s.get());
    if (S().persistent) out.push_back(S().persistent.get());
    return out;
}

void SceneManager::DontDestroyOnLoad(GameObject* object) {
    if (!object) return;
    GameObject* root = object->transform->Root()->gameObject;
    Scene* from = root->GetScene();
    Scene& to = Persistent();
    if (from == &to || !from) return;
    // Move the whole tree, keeping the creation order of its objects.
    std::vector<GameObject*> tree;
    for (auto& o : from->Objects())
        if (o->transform->IsChildOf(root->transform)) tree.push_back(o.get());
    // The tree was collected beforehand because Release erases from the very list that was walked.
    // Just the ownership moves; the objects keep their addresses, so the collected pointers stay
    // good.
    for (GameObject* o : tree) to.Adopt(from->Release(o));
    root->MoveToScene(&to);
}

void SceneManager::Activate(std::unique_ptr<Scene> scene, LoadSceneMode mode) {
    State& s = S();
    if (mode == LoadSceneMode::Single) {
        // The old scenes leave the list and active is cleared before any OnDestroy runs, so a
        // handler asking for the active scene gets null, not one being torn down.
        auto old = std::move(s.loaded);
        s.loaded.clear();
        s.active = nullptr;
        for (auto& o : old) o->DestroyAll();
    }
    Scene* raw = scene.get();
    s.loaded.push_back(std::move(scene));
    if (mode == LoadSceneMode::Single || !s.active) s.active = raw;
    raw->Activate();
    Engine::NotifySceneChanged();
    sceneLoaded.Invoke(*raw, mode);
}

void SceneManager::ProcessLoads() {
    State& s = S();
    // Asynchronous loads advance one build step a frame.
    auto pending = s.async;
    // Walks a copy, since finished operations are erased from s.async and code run by Activate may
    // queue new ones. Those get their first step at the next call.
    for (auto& op : pending) {
        if (op->isDone) continue;
        if (op->build->Step()) {
            // Building fills the first 0.9 of the range: a yield of 0.5 shows as 0.45. A yield of
            // 1.2 would give 1.08, which the next line caps.
            op->progress = 0.9f * op->build->Progress();
            if (op->progress > 0.9f) op->progress = 0.9f;
            continue;
        }
        op->progress = 0.9f;
        // A held load stays in s.async. Step keeps returning false for a finished coroutine, so
        // each later call arrives here and looks at the flag again.
        if (!op->allowSceneActivation) continue;
        std::erase(s.async, op);
        Activate(std::move(op->scene), op->mode);
        op->progress = 1.0f;
        op->isDone = true;
    }
    if (s.requested >= 0) {
        int index = s.requested;
        // Cleared before the scene goes live, so a LoadScene call made from Awake or a sceneLoaded
        // listener is kept for the next call.
        s.requested = -1;
        auto scene = std::make_unique<Scene>(s.build[index].name, index);
        SceneBuild build = s.build[index].builder(*scene);
        RunToEnd(build);
        Activate(std::move(scene), s.requestedMode);
    }
}

void SceneManager::UnloadAll() {
    State& s = S();
    s.async.clear();
    s.requested = -1;
    auto old = std::move(s.loaded);
    s.loaded.clear();
    s.active = nullptr;
    for (auto& o : old) o->DestroyAll();
    old.clear();
    // The persistent scene goes last, so handlers of the ordinary scenes can still reach the
    // objects in it.
    if (s.persistent) s.persistent->DestroyAll();
    s.persistent.reset();
}

}  // namespace engine
