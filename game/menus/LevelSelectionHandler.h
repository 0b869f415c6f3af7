// The level selection page. For now only the choice it hands to the level scene exists; the page
// itself is a placeholder in the selection scene until the menus are built.
#pragma once
#include "engine/core/Component.h"

namespace game {

class LevelSelectionHandler : public engine::Component {
public:
    static inline engine::Ref<LevelSelectionHandler> mee;
    /// The chosen level, numbered from 1; 0 until a level is chosen in this run.
    static inline int LevelToLoad = 0;

    void Awake() override { mee = this; }
};

}  // namespace game
