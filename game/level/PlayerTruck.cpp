#include "game/level/PlayerTruck.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/level/GameManager.h"

namespace game {

void PlayerTruck::OnTriggerEnter(engine::GameObject& other) {
    if (other.CompareTag("Checkpoint")) {
        isCheckpointHit = true;
        RespawnPoint = &other;
    } else if (other.CompareTag("LevelCompleteCol")) {
        // A truck rolling on after its level ended (cargo lost, time out) has not won it; the
        // finish stays for after a continue.
        if (GameManager::mee && GameManager::mee->lvlLc) return;
        engine::Log::Info(engine::Str("It is going to level complete ", gameObject->name));
        IsLevelCompleted = true;
        // Gone at the end of this step, so the finish can be crossed only once.
        engine::Destroy(&other);
        if (GameManager* level = GameManager::mee.Get()) {
            level->Invoke("LoadLevelComplete", GameManager::completeDelay);
            level->timerEnd = false;
        }
    }
}

}  // namespace game
