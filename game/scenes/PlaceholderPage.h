// PLACEHOLDER: stands in for a scene's real page until that page is built. It keeps the scene
// reachable and its way out working, sets the time scale back to 1 as every page does, and on the
// menu applies the first-run values that the real menu will apply.
#pragma once
#include <string>

#include "engine/core/Component.h"

namespace engine {
class Text;
}

namespace game {

class PlaceholderPage : public engine::Component {
public:
    bool isMenu = false;
    engine::Ref<engine::Text> status;  ///< shows the balance and the choices made so far

    void Start() override;
};

}  // namespace game
