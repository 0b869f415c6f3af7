#include "game/engagement/NotificationController.h"

#include "engine/core/Log.h"

namespace game {

void NotificationController::Awake() { instance = this; }

void NotificationController::initPushLocally() { engine::Log::Info("------- initPushLocally not built yet"); }

}  // namespace game
