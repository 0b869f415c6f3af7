/*
 * Samples the truck's pose on a clock that adds up frame time only while the level counts, then
 * settles the result once. Update gathers poses until PlayerTruck reports completion; Finish then
 * stamps the run, offers its time to BestTimes, calls KeepGhost and fills in the page. finished_
 * makes later updates return at once, so a run is scored a single time.
 */
#include "game/aids/RunRecorder.h"

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/Widgets.h"
#include "game/aids/BestTimes.h"
#include "game/level/GameManager.h"
#include "game/level/PlayerTruck.h"
#include "game/menus/CarSelectionHandler.h"

using engine::GameObject;
using engine::Log;
using engine::Str;

namespace game {

namespace {
GhostPose PoseOf(const GameObject& truck) { return {truck.transform->Position(), truck.transform->Rotation()}; }
}  // namespace

void RunRecorder::Update() {
    GameManager* level = GameManager::mee.Get();
    if (!level || finished_) return;
    GameObject* truck = truck_.Get();
    auto* rules = truck ? truck->GetComponent<PlayerTruck>() : nullptr;
    // Tested before the clock's state, so a completed run is still recorded if the clock has
    // stopped by then.
    if (rules && rules->IsLevelCompleted) return Finish(truck);
    bool counting = level->StartTimer && !level->Isresumepageopened && !level->Ended();
    if (!counting || !truck) return;
    // The first pose is where the clock started.
    if (run_.poses.empty()) run_.poses.push_back(PoseOf(*truck));
    elapsed_ += engine::Time::deltaTime;
    const float step = 1.0f / GhostFile::posesPerSecond;
    // Poses keep to a fixed grid whatever the frame rate: at a step of 0.1 s, a first frame of
    // 0.25 s stores two poses and carries 0.05 s over. At maxPoses the sampling stops but elapsed_
    // runs on.
    while (elapsed_ >= nextPose_ + step && run_.poses.size() < GhostFile::maxPoses) {
        nextPose_ += step;
        run_.poses.push_back(PoseOf(*truck));
    }
}

void RunRecorder::Finish(GameObject* truck) {
    finished_ = true;
    run_.poses.push_back(PoseOf(*truck));
    run_.level = GameManager::LevelNumber();
    run_.truck = CarSelectionHandler::carIndex;
    run_.seconds = elapsed_;
    // Read ahead of the offer, so that it holds the best without this run.
    std::optional<float> before = BestTimes::Get(run_.level, run_.truck);
    newBest_ = BestTimes::Offer(run_.level, run_.truck, elapsed_);
    Log::Info(Str("Level ", run_.level, " with truck ", run_.truck, " in ", BestTimes::Format(elapsed_),
                  newBest_ ? " (new best)" : ""));
    KeepGhost();

    float best = newBest_ || !before ? elapsed_ : *before;
    if (TimeText) TimeText->text = "Time " + BestTimes::Format(elapsed_);
    if (BestText) BestText->text = "Best " + BestTimes::Format(best);
    // The first finish sets the best; only beating one is news.
    if (NewBestBadge) NewBestBadge->SetActive(newBest_ && before.has_value());
}

// Needs the level, seconds and last pose that Finish has put into run_. The ghost is looked up by
// level alone, so runs with different trucks compete for it.
void RunRecorder::KeepGhost() {
    if (engine::Application::dataPath.empty() || run_.poses.size() < 2) return;
    std::string path = GhostFile::PathFor(engine::Application::dataPath, run_.level);
    std::string why;
    std::optional<GhostRun> ghost = GhostFile::Read(path, why);
    // A tie leaves the old ghost in place; when Read yields nothing, this run is written.
    if (ghost && ghost->seconds <= run_.seconds) return;
    std::string error;
    if (!GhostFile::Write(path, run_, error)) {
        Log::Warning(Str("The ghost of level ", run_.level, " could not be kept: ", error));
        return;
    }
    newGhost_ = true;
    Log::Info(Str("Ghost of level ", run_.level, " kept: ", run_.poses.size(), " poses, ", BestTimes::Format(run_.seconds)));
}

}  // namespace game
