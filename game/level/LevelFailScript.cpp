#include "game/level/LevelFailScript.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/level/GameManager.h"

namespace game {

void LevelFailScript::OnCollisionEnter(const engine::Collision& collision) {
    engine::GameObject* other = collision.gameObject;
    if (!other || !(other->CompareTag("Goods") || other->CompareTag("PlayerCar"))) return;
    GameManager* level = GameManager::mee.Get();
    // One ending at a time: nothing once the level ended (or its finish was crossed) or while
    // the offer is up.
    if (!level || level->Ended()) return;
    if (level->WatchVideoPopup && level->WatchVideoPopup->activeSelf()) return;
    engine::Log::Info("Watch video to continue set active");
    level->ShowresumePage();
    if (engine::GameObject* goods = engine::GameObject::Find("Goods")) engine::Destroy(goods);
    level->lvlLc = true;
}

}  // namespace game
