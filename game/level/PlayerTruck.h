// The game's part of the player's truck: it sits on the truck's root (the object with the Rigidbody,
// which hears the triggers), remembers the last checkpoint passed and reports the finish line to
// the level. The vehicle package knows nothing of it.
#pragma once
#include "engine/core/Component.h"

namespace game {

class PlayerTruck : public engine::Component {
public:
    /// The truck of the level being played, set when it wakes.
    static inline engine::Ref<PlayerTruck> current;

    bool IsLevelCompleted = false;  ///< reached the finish; cleared once the score is paid
    bool isCheckpointHit = false;   ///< passed at least one checkpoint in this level
    engine::Ref<engine::GameObject> RespawnPoint;  ///< the last checkpoint entered

    void Awake() override { current = this; }
    void OnTriggerEnter(engine::GameObject& other) override;
};

}  // namespace game
