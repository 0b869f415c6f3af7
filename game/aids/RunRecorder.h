// Times a level run on the level clock (while the clock counts: not during the introduction, a
// pause or the continue offer), records the truck's pose ten times a second, and at the finish
// keeps the best time of the level and truck and, when the run beats the level's ghost (of any
// truck), the run as the new ghost. The complete page shows the time, the best and "New best!".
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/aids/GhostFile.h"
#include "game/level/PlayerCarLookup.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace game {

class RunRecorder : public engine::Component {
public:
    engine::Ref<engine::Text> TimeText;          ///< complete page: "Time 1:05.3"
    engine::Ref<engine::Text> BestText;          ///< complete page: "Best 1:02.0"
    engine::Ref<engine::GameObject> NewBestBadge;  ///< complete page: shown when the best was beaten

    void Update() override;

    /// s on the level clock since it started.
    float Elapsed() const { return elapsed_; }
    bool Finished() const { return finished_; }
    bool NewBest() const { return newBest_; }
    bool NewGhost() const { return newGhost_; }
    const GhostRun& Run() const { return run_; }

private:
    void Finish(engine::GameObject* truck);
    void KeepGhost();

    PlayerCarLookup truck_;
    GhostRun run_;
    float elapsed_ = 0;
    float nextPose_ = 0;
    bool finished_ = false;
    bool newBest_ = false;
    bool newGhost_ = false;
};

}  // namespace game
