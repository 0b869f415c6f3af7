/*
 * Decides anew each frame whether the share offer is visible, from the page's shown index, its
 * ownership flags and its pending share callback.
 */
#include "game/menus/ShareOfferSwitch.h"

#include "engine/core/GameObject.h"
#include "game/menus/CarSelectionHandler.h"

namespace game {

void ShareOfferSwitch::LateUpdate() {
    CarSelectionHandler* page = CarSelectionHandler::instance.Get();
    if (!offer || !page) return;
    const std::string& owned = page->vehicleBoughtString;
    // A flag string too short to reach the truck counts as not owned: "1" gives false, "11" gives
    // true.
    bool ownedAlready = static_cast<int>(owned.size()) > offeredTruck && owned[offeredTruck] == '1';
    bool show = CarSelectionHandler::carIndex == offeredTruck && !ownedAlready &&
                !page->IsInvoking("ShareToUnlockSuccessEvent");
    if (offer->activeSelf() != show) offer->SetActive(show);
}

}  // namespace game
