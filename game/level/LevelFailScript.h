// A fail zone: solid ground the cargo or the truck must never touch (beside and below the road).
// The first touch of either offers the resume page, takes the cargo away and ends the level until
// the player continues or fails.
#pragma once
#include "engine/core/Component.h"

namespace game {

class LevelFailScript : public engine::Component {
public:
    void OnCollisionEnter(const engine::Collision& collision) override;
};

}  // namespace game
