/*
 * Restores normal time, then writes the coin balance, level and truck into a status text if one is
 * set.
 */
#include "game/scenes/PlaceholderPage.h"

#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/Time.h"
#include "engine/ui/Widgets.h"
#include "game/menus/CarSelectionHandler.h"
#include "game/menus/LevelSelectionHandler.h"
#include "game/session/GameEnums.h"

namespace game {

void PlaceholderPage::Start() {
    engine::Time::timeScale = 1;
    // Comes before the text, so the balance shown already reflects any first-run value.
    if (isMenu) GameEnums::ApplyFirstRunDefaults();
    if (status) {
        status->text = engine::Str("Coins ", engine::Prefs::GetInt(GameEnums::TotalCoins), "   Level ",
                                   LevelSelectionHandler::LevelToLoad, "   Truck ", CarSelectionHandler::carIndex);
    }
}

}  // namespace game
