/*
 * Rotates through the offer animations by a static counter that outlives the component, fills in
 * the balance once at the start, and swaps pages when the back button is pressed.
 */
#include "game/menus/StoreHandler.h"
#include "game/menus/PageSwitch.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/ui/Widgets.h"
#include "game/menus/LevelSelectionHandler.h"
#include "game/session/GameEnums.h"

using engine::Log;
using engine::Str;

namespace game {

void StoreHandler::OnEnable() {
    for (auto& anim : Anims)
        if (anim) anim->SetEnabled(false);
    // Wraps before use: with three elements the openings play 0, 1 and 2, and then 3 becomes 0. An
    // empty list also gives 0, which the size check below turns away.
    if (RandNO >= static_cast<int>(Anims.size())) RandNO = 0;
    Log::Info(Str(RandNO, "RandNO"));
    if (RandNO < static_cast<int>(Anims.size()) && Anims[RandNO]) Anims[RandNO]->SetEnabled(true);
    ++RandNO;
}

void StoreHandler::Start() {
    mee = this;
    // Read once: the balance cannot change while the store is open.
    if (auto* text = TotalCoinsText ? TotalCoinsText->GetComponent<engine::Text>() : nullptr)
        text->text = std::to_string(engine::Prefs::GetInt(GameEnums::TotalCoins));
}

void StoreHandler::OnButtonClick(const std::string& BtnName) {
    if (BtnName == "BackBtn") {
        // storeVal tells which page opened the store: 1 is the level page, 2 the vehicle page.
        // With another value, or without a level page, the press changes nothing.
        int opener = LevelSelectionHandler::mee ? LevelSelectionHandler::mee->storeVal : 0;
        if (opener == 1) {
            SetShown(StorePage, false);
            SetShown(LevelSelectionPage, true);
        } else if (opener == 2) {
            SetShown(StorePage, false);
            SetShown(CarselectionPage, true);
        }
    } else if (BtnName == "MoreGamesBtn") {
        Log::Info("More games btn is clicked");
    }
    // "GetCoinsBtn" and "FreeGiftBtn" have no action of their own.
}

}  // namespace game
