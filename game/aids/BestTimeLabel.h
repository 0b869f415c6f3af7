// A level icon's best time with the truck the player chose ("Best 1:05.3"), read each time the
// icon shows; empty before the first finish.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Text;
}

namespace game {

class BestTimeLabel : public engine::Component {
public:
    int level = 1;
    engine::Ref<engine::Text> text;
    void OnEnable() override;
};

}  // namespace game
