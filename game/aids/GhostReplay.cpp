/*
 * Loads the level's recorded run at start, builds a tinted copy of its truck and moves it each
 * frame to the pose for the current clock. Start keeps the run in run_ and Build fills ghost_;
 * Update does nothing unless both are there, so a failed load or build needs no further handling.
 */
#include "game/aids/GhostReplay.h"

#include <memory>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/render/MeshRenderer.h"
#include "game/aids/RunRecorder.h"
#include "game/level/GameManager.h"
#include "game/menus/TruckLineup.h"

using engine::GameObject;
using engine::Log;
using engine::Str;

namespace game {

bool GhostReplay::Enabled() { return engine::Settings::GetBool(settingKey, true); }

void GhostReplay::Start() {
    if (engine::Application::dataPath.empty()) return;
    int level = GameManager::LevelNumber();
    std::string path = GhostFile::PathFor(engine::Application::dataPath, level);
    std::string why;
    std::optional<GhostRun> run = GhostFile::Read(path, why);
    if (!run) {
        // A missing file is normal before the first recorded run, so only other reasons are
        // logged.
        if (why != "no ghost yet") Log::Warning(Str("Ghost file ", path, " ignored: ", why));
        return;
    }
    if (run->level != level) {
        Log::Warning(Str("Ghost file ", path, " ignored: it holds level ", run->level));
        return;
    }
    run_ = std::move(run);
    // Passes the kept run, as the local one has been moved from.
    Build(*run_);
}

void GhostReplay::Build(const GhostRun& run) {
    std::vector<ShowroomTruck> trucks = TruckLineup::Trucks();
    if (trucks.empty()) return;
    // A truck number outside the line-up falls back to the first truck.
    const ShowroomTruck& truck = trucks[run.truck >= 0 && run.truck < static_cast<int>(trucks.size()) ? run.truck : 0];
    // front() is valid because Decode refuses a run with no poses.
    GameObject* ghost = engine::Instantiate(truck.model, run.poses.front().position, run.poses.front().rotation);
    if (!ghost) return;
    ghost->name = "Ghost";
    // Pale and see-through, whatever paint the truck has.
    for (engine::MeshRenderer* renderer : ghost->GetComponentsInChildren<engine::MeshRenderer>(true))
        for (auto& material : renderer->materials) {
            if (!material) continue;
            // Changes a copy, because other objects may share the original material.
            auto glass = std::make_shared<engine::Material>(*material);
            glass->colour = glm::mix(glass->colour, glm::vec4(0.55f, 0.88f, 1, 1), 0.7f);
            glass->colour.a = 0.55f;
            glass->transparent = true;
            glass->unlit = true;  // it glows a little: a ghost, not a truck in the shade
            glass->mainTexture = nullptr;
            material = glass;
        }
    ghost_ = ghost;
    ghost->SetActive(Enabled());
}

void GhostReplay::Update() {
    GameObject* ghost = ghost_.Get();
    if (!ghost || !run_) return;
    // Read every frame, so switching the setting during a level takes effect at once.
    bool show = Enabled();
    if (ghost->activeSelf() != show) ghost->SetActive(show);
    if (!show) return;
    // Without a clock the ghost stands at its first pose.
    GhostPose pose = run_->At(clock ? clock->Elapsed() : 0);
    ghost->transform->SetPositionAndRotation(pose.position, pose.rotation);
}

}  // namespace game
