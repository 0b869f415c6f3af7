// The vehicle selection page. For now only the choice it hands to the level scene exists.
#pragma once
#include "engine/core/Component.h"

namespace game {

class CarSelectionHandler : public engine::Component {
public:
    static inline engine::Ref<CarSelectionHandler> instance;
    /// The truck shown last, from 0; remembered for the whole run.
    static inline int carIndex = 0;

    void Awake() override { instance = this; }
};

}  // namespace game
