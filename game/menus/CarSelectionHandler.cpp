/*
 * Runs the truck shop: browsing moves one static index, and each move swaps the visible truck and
 * refreshes the price and buttons to fit it. Ownership lives in the preferences as a string; the
 * page works from its own copy, which has to be read again after each change before the buttons
 * are refreshed. Buying and sharing both end in CarUnlockCheck, which decides between the select
 * and buy buttons. The level page shares the scene, so a purchase also updates its coin balance.
 */
#include "game/menus/CarSelectionHandler.h"
#include "game/menus/PageSwitch.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/ui/Widgets.h"
#include "game/menus/LevelSelectionHandler.h"
#include "game/session/AdManager.h"
#include "game/session/GameEnums.h"

using engine::Log;
using engine::Prefs;
using engine::Str;

namespace game {

CarSelectionHandler::CarSelectionHandler() {
    // OnButtonClick starts this method by name through Invoke, so the text here and there must
    // stay the same.
    Expose("ShareToUnlockSuccessEvent", &CarSelectionHandler::ShareToUnlockSuccessEvent);
}

void CarSelectionHandler::Start() {
    instance = this;
    engine::Time::timeScale = 1;
    SetShown(LevelSelectionPage, false);
    vehicleBoughtString = Prefs::GetString(GameEnums::vehicleBought);

    // A run remembers the truck; a scene with fewer trucks than that shows its last one.
    carIndex = std::clamp(carIndex, 0, std::max(0, LastIndex()));
    // All trucks are hidden first, so exactly the remembered one shows whatever the scene had
    // switched on.
    for (auto& truck : carArray) SetShown(truck, false);
    ShowTruck(carIndex);
    // The browse controls follow the remembered truck, so they never lead past either end.
    SetShown(PrevBtn, carIndex > 0);
    SetShown(NextBtn, carIndex < LastIndex());

    UpdateCoinsText();
    CheckCarPurchase();
    if (Prefs::GetInt(GameEnums::ShareToUnlock) == 1) {
        SetShown(ShareToUnlockBtn, false);
        if (carIndex == 1) SetShown(selectBtn, true);
    }
    if (AdManager::instance) AdManager::instance->RunActions(AdManager::PageType::Upgrade, 1, 0);
}

void CarSelectionHandler::ShowTruck(int index) {
    if (index >= 0 && index < static_cast<int>(carArray.size())) SetShown(carArray[index], true);
}

// An index without a price leaves the old text standing.
void CarSelectionHandler::ShowPrice(int index) {
    engine::Text* text = CarPriceText ? CarPriceText->GetComponent<engine::Text>() : nullptr;
    if (text && index >= 0 && index < static_cast<int>(CarPrice.size())) text->text = std::to_string(CarPrice[index]);
}

// Character i of the string stands for truck i, and an index past its end counts as locked: with
// "10", truck 0 is owned while trucks 1 and 2 are not.
bool CarSelectionHandler::OwnedInCopy(int index) const {
    return index >= 0 && index < static_cast<int>(vehicleBoughtString.size()) && vehicleBoughtString[index] == '1';
}

// Sets the buttons from the page's copy alone, without reading the preferences, so the copy must
// be current when this is called.
bool CarSelectionHandler::CarUnlockCheck(int index) {
    if (OwnedInCopy(index)) {
        SetShown(selectBtn, true);
        SetShown(buyBtn, false);
        SetShown(ShareToUnlockBtn, false);
        return true;
    }
    SetShown(ShareToUnlockBtn, false);
    SetShown(selectBtn, false);
    SetShown(buyBtn, true);
    return false;
}

void CarSelectionHandler::CheckCarPurchase() {
    vehicleBoughtString = Prefs::GetString(GameEnums::vehicleBought);
    if (!CarUnlockCheck(carIndex)) ShowPrice(carIndex);
}

void CarSelectionHandler::NextBtnClicked() {
    if (carIndex >= LastIndex()) return;  // a hidden control cannot be pressed; a call from code changes nothing
    // The check above keeps carIndex below the last entry, so both this index and the next one
    // exist; with no trucks LastIndex is -1 and the method has already returned.
    SetShown(carArray[carIndex], false);
    ++carIndex;
    ShowTruck(carIndex);
    SetShown(PrevBtn, true);
    if (carIndex >= LastIndex()) SetShown(NextBtn, false);
    ShowPrice(carIndex);
    CarUnlockCheck(carIndex);
}

void CarSelectionHandler::PrevBtnClicked() {
    if (carIndex <= 0) return;
    SetShown(carArray[carIndex], false);
    --carIndex;
    ShowTruck(carIndex);
    SetShown(NextBtn, true);
    if (carIndex == 0) SetShown(PrevBtn, false);
    ShowPrice(carIndex);
    CarUnlockCheck(carIndex);
}

// The price is looked up by carIndex while ownership goes to index, so both must name the same
// truck; the buy button passes carIndex.
void CarSelectionHandler::BuyVehicle(int index) {
    Log::Info(Str("index", index));
    if (carIndex < 0 || carIndex >= static_cast<int>(CarPrice.size())) return;
    int price = CarPrice[carIndex];
    // A balance equal to the price is enough: 500 coins buy a truck that costs 500 and leave 0.
    if (Prefs::GetInt(GameEnums::TotalCoins) < price) {
        Log::Info("show store here");
        return;
    }
    GameEnums::MarkTruckOwned(index);
    // Read again before CarUnlockCheck below, which would otherwise still see the truck as locked
    // and keep the buy button.
    vehicleBoughtString = Prefs::GetString(GameEnums::vehicleBought);
    GameEnums::AddToCoins(-price);
    Log::Info(Str("array in buy::", vehicleBoughtString));
    CarUnlockCheck(index);
    UpdateCoinsText();
    // The level page's balance is on screen next, so it follows the purchase too.
    if (LevelSelectionHandler::mee) LevelSelectionHandler::mee->udateLevelsectioncoins();
}

void CarSelectionHandler::ShareToUnlockSuccessEvent() {
    // The reward is truck 1 whichever truck is showing when the delayed call arrives.
    GameEnums::MarkTruckOwned(1);
    vehicleBoughtString = Prefs::GetString(GameEnums::vehicleBought);
    Prefs::SetInt(GameEnums::ShareToUnlock, 1);
    SetShown(ShareToUnlockBtn, false);
    SetShown(selectBtn, true);
    // The player may have browsed on while sharing: the controls must fit the truck now shown,
    // or a locked truck could be selected.
    CarUnlockCheck(carIndex);
}

void CarSelectionHandler::UpdateCoinsText() {
    if (coinsText) coinsText->text = std::to_string(Prefs::GetInt(GameEnums::TotalCoins));
}

void CarSelectionHandler::OnButtonClick(const std::string& BtnName) {
    if (BtnName == "BackBtn") {
        engine::SceneManager::LoadScene("MenuScene");
    } else if (BtnName == "StoreBtn") {
        if (LevelSelectionHandler::mee) LevelSelectionHandler::mee->storeVal = 2;
        SetShown(CarSelectionPage, false);
        SetShown(StorePage, true);
    } else if (BtnName == "SelectBtn") {
        SetShown(CarSelectionPage, false);
        SetShown(LevelSelectionPage, true);
        if (AdManager::instance)
            AdManager::instance->RunActions(AdManager::PageType::LvlSelection, LevelSelectionHandler::LevelToLoad, 0);
    } else if (BtnName == "BuyBtn") {
        BuyVehicle(carIndex);
    } else if (BtnName == "ShareToUnlockCarBtn") {
        Log::Info("Share to unlock btn clicked.");
        // The unlock follows two seconds after the press, leaving time to browse to another truck
        // in between.
        Invoke("ShareToUnlockSuccessEvent", 2);
    } else if (BtnName == "MoreGamesBtn") {
        Log::Error("Moregames btn is clicked In car Selection page");
    }
}

}  // namespace game
