// PLACEHOLDER for the reminder notifications controller, built in full by later work: for now it
// only keeps the push identifiers that the remote configuration hands it, and its push start-up
// logs that it is not built yet.
#pragma once
#include <string>

#include "engine/core/Component.h"

namespace game {

class NotificationController : public engine::Component {
public:
    static inline engine::Ref<NotificationController> instance;

    std::string PushAppID;        ///< from the configuration documents; empty = built-in one
    std::string GoogleProjectID;

    void Awake() override;
    void initPushLocally();
};

}  // namespace game
