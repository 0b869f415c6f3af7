/*
 * Fills the label each time it is enabled, so it shows the best for the truck chosen by then.
 */
#include "game/aids/BestTimeLabel.h"

#include "engine/ui/Widgets.h"
#include "game/aids/BestTimes.h"
#include "game/menus/CarSelectionHandler.h"

namespace game {

void BestTimeLabel::OnEnable() {
    if (!text) return;
    std::optional<float> best = BestTimes::Get(level, CarSelectionHandler::carIndex);
    text->text = best ? "Best " + BestTimes::Format(*best) : "";
}

}  // namespace game
