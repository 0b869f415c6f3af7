// Keeps its object, with everything under it, alive across scene loads.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/SceneManager.h"

namespace game {

class DontDestroy : public engine::Component {
public:
    void Awake() override { engine::SceneManager::DontDestroyOnLoad(gameObject); }
};

}  // namespace game
