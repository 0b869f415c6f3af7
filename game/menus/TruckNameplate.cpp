/*
 * Rewrites both labels each frame from the page's static index; an index outside the names leaves
 * the last texts standing.
 */
#include "game/menus/TruckNameplate.h"

#include "engine/ui/Widgets.h"
#include "game/menus/CarSelectionHandler.h"

namespace game {

void TruckNameplate::LateUpdate() {
    int index = CarSelectionHandler::carIndex;
    if (index < 0 || index >= static_cast<int>(names.size())) return;
    if (nameText) nameText->text = names[index];
    if (countText) countText->text = std::to_string(index + 1) + " / " + std::to_string(names.size());
}

}  // namespace game
