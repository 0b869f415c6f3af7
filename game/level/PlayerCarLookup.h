// The active "PlayerCar", found by name once and kept while it stays so: the level's pages and
// aids ask for it every frame, and a search by name looks through every object of the scenes.
#pragma once
#include "engine/core/Object.h"

namespace engine {
class GameObject;
}

namespace game {

class PlayerCarLookup {
public:
    /// The truck, or null while there is none.
    engine::GameObject* Get() const;

private:
    mutable engine::Ref<engine::GameObject> kept_;
};

}  // namespace game
