/*
 * A page's visibility is its object's own active flag: Awake clears it, ShowPage and HidePage
 * switch it, IsShowing reads it.
 */
#include "game/ui/PopUpPage.h"

#include "engine/core/GameObject.h"
#include "game/ui/PopUpMotion.h"

namespace game {

void PopUpPage::Awake() { gameObject->SetActive(false); }

bool PopUpPage::IsShowing() const { return gameObject->activeSelf(); }

void PopUpPage::ShowPage() {
    gameObject->SetActive(true);
    PopUpMotion::SlideIn(PopUp.Get());
}

void PopUpPage::HidePage() { gameObject->SetActive(false); }

}  // namespace game
