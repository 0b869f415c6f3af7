/*
 * Serves the truck from a kept reference that is checked again on each call; one that was hidden,
 * renamed or marked for destruction leads to a new search.
 */
#include "game/level/PlayerCarLookup.h"

#include "engine/core/GameObject.h"

namespace game {

engine::GameObject* PlayerCarLookup::Get() const {
    engine::GameObject* kept = kept_.Get();
    if (kept && kept->activeInHierarchy() && !kept->IsDestroyPending() && kept->name == "PlayerCar") return kept;
    engine::GameObject* found = engine::GameObject::Find("PlayerCar");
    kept_ = found;
    return found;
}

}  // namespace game
