/*
 * Builds three pages of interface onto the session's canvas: a panel of tiles for more games, a
 * full-screen menu ad and a pop-up that asks before quitting. Each builder lays out its widgets,
 * adds the component that will run them, and hands that component the objects it works on. Button
 * presses reach the component through weak references held in the click handlers. The first two
 * pages share the canvas passed in, while the exit pop-up gets a separate one with a higher
 * sorting order.
 */
#include "game/scenes/SessionPages.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Widgets.h"
#include "game/config/ExitPopUp.h"
#include "game/config/LCMoreGames.h"
#include "game/config/MenuAdPage.h"
#include "game/config/XMLReader.h"
#include "game/menus/MenuWidgets.h"
#include "game/scenes/UiKit.h"
#include "game/ui/ButtonAnimation.h"

using namespace engine;

namespace game {

namespace {

using namespace ui::anchor;

using Palette = MenuWidgets::Palette;
constexpr int moreGamesTiles = 10;
constexpr int exitSortingOrder = 150;  ///< above the session canvas (100), below the toasts  // the most entries the common document can list

// The page is a black sheet at 75% opacity with a 960 by 540 picture in the middle. The picture is
// itself a button that passes clicks to the ad, and the close button is its child, so it moves and
// hides with it.
void BuildMenuAd(Transform* canvas) {
    Image* page = ui::MakeFullScreen(canvas, "MenuAdPage", {0, 0, 0, 0.75f});
    auto* ad = page->gameObject->AddComponent<MenuAdPage>();
    Image* picture = ui::MakePanel(page->transform, "MenuAdImg", centre, {0, 0}, {960, 540}, {1, 1, 1, 1});
    // The handler keeps a Ref instead of the raw pointer and tests it at each press, so a click
    // after the component is gone does nothing.
    Ref<MenuAdPage> target(ad);
    picture->gameObject->AddComponent<Button>()->onClick.Add([target] {
        if (target) target->MenuAdClick();
    });
    Button* close = MenuWidgets::BigButton(picture->transform, "CloseBtn", "X", topRight, {-10, -10}, {84, 84}, Palette::red);
    close->onClick.Add([target] {
        if (target) target->Close();
    });
    ad->MenuAdImg = picture;
    ad->CloseBtn = close->gameObject;
}

void BuildMoreGamesPanel(Transform* canvas) {
    // Beside the level-complete page, in the margin to its right.
    Image* panel = MenuWidgets::Card(canvas, "LCMoreGames", right, {-138, -40}, {264, 240});
    auto* moreGames = panel->gameObject->AddComponent<LCMoreGames>();
    MenuWidgets::Label(panel->transform, "Title", "More games", 28, top, {-22, -34}, {200, 44});
    Ref<LCMoreGames> target(moreGames);
    // Every tile gets the same place and size, so they lie on top of one another. The index is
    // captured by value and equals the tile's place in MGList, because both follow the loop. Keep
    // the two in step: tile 3 must stay at MGList[3] for MGBtnClick(3) to mean that tile.
    for (int i = 0; i < moreGamesTiles; ++i) {
        Image* tile = ui::MakePanel(panel->transform, "MGTile" + std::to_string(i), bottom, {0, 82}, {240, 133}, {1, 1, 1, 1});
        tile->sprite = XMLReader::PlaceholderTile();
        tile->gameObject->AddComponent<Button>()->onClick.Add([target, i] {
            if (target) target->MGBtnClick(i);
        });
        tile->gameObject->AddComponent<ButtonAnimation>();
        moreGames->MGList.push_back(tile->gameObject);
    }
    Button* close = MenuWidgets::BigButton(panel->transform, "CloseMGBtn", "X", topRight, {-30, -30}, {48, 48}, Palette::red);
    close->onClick.Add([target] {
        if (target) target->Close();
    });
}

void BuildExitPopUp(Transform* canvas) {
    Image* page = ui::MakeFullScreen(canvas, "ExitInNoNet", ui::Colors::dim);
    // The component goes on the canvas and not on the page, so it stays outside the object it is
    // given as ExitInNoNet.
    auto* exit = canvas->gameObject->AddComponent<ExitPopUp>();
    Image* frame = MenuWidgets::Card(page->transform, "PopUp", centre, {0, 0}, {600, 340});
    MenuWidgets::Label(frame->transform, "Question", "Leave Dino Haul?", 44, top, {0, -80}, {560, 70});
    MenuWidgets::Label(frame->transform, "Hint", "Your trucks and coins are kept.", 26, top, {0, -140}, {560, 44});
    Ref<ExitPopUp> target(exit);
    Button* yes = MenuWidgets::BigButton(frame->transform, "YesBtn", "QUIT", bottom, {-130, 70}, {240, 84}, Palette::red);
    yes->onClick.Add([target] {
        if (target) target->YesClick();
    });
    Button* no = MenuWidgets::BigButton(frame->transform, "NoBtn", "PLAY ON", bottom, {130, 70}, {240, 84}, Palette::play);
    no->mainButton = true;  // a controller's focus opens on staying, not on quitting
    no->onClick.Add([target] {
        if (target) target->NoClick();
    });
    no->mainButton = true;  // a stray Enter keeps the player in the game
    exit->ExitInNoNet = page->gameObject;
    exit->PopUp = frame->gameObject;
    exit->YesBtn = yes->gameObject;
    exit->NoBtn = no->gameObject;
}

}  // namespace

void BuildConfigPages(Transform* sessionCanvas) {
    BuildMoreGamesPanel(sessionCanvas);
    BuildMenuAd(sessionCanvas);
    // The question to quit stands above every other pop-up (toasts still above it).
    GameObject* exitCanvas = ui::MakeCanvas(*sessionCanvas->gameObject->GetScene(), "ExitCanvas", exitSortingOrder,
                                            sessionCanvas->Parent());
    BuildExitPopUp(exitCanvas->transform);
}

}  // namespace game
