// Hands the level's road to the truck's autopilot once the truck is in the level, so the scripted
// player can switch it on, and switches it on itself when the game was started with --autopilot.
// It waits for the cargo to settle in the bed before it drives off.
#pragma once
#include "engine/core/Component.h"

namespace game {

class LevelAutopilot : public engine::Component {
public:
    /// Set from the command line: the autopilot drives every level from the start.
    static inline bool drive = false;
    float settleTime = 3.5f;  ///< s after the level starts: the cargo lands at 2.7 s

    void Update() override;

private:
    engine::Ref<engine::GameObject> truck_;
    float waited_ = 0;
};

}  // namespace game
