// Replays the level's ghost beside the player: a see-through copy of the truck that drove the
// best run, moved along its recorded poses by the level clock of this run. The "ghost" setting
// (settings.ini, on by default) hides it. A ghost file that cannot be trusted is left alone with a
// log line; the level plays on without a ghost.
#pragma once
#include <optional>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/aids/GhostFile.h"

namespace engine {
class GameObject;
}

namespace game {

class RunRecorder;

class GhostReplay : public engine::Component {
public:
    static constexpr const char* settingKey = "ghost";
    /// The run's clock the ghost follows.
    engine::Ref<RunRecorder> clock;

    void Start() override;
    void Update() override;

    /// The see-through truck, or null when there is no ghost to show.
    engine::GameObject* Ghost() const { return ghost_.Get(); }
    static bool Enabled();

private:
    void Build(const GhostRun& run);
    std::optional<GhostRun> run_;
    engine::Ref<engine::GameObject> ghost_;
};

}  // namespace game
