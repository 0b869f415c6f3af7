/*
 * Registers every scene builder under a scene name and holds the builders of the start and loading
 * scenes. Each builder is a coroutine that makes part of its objects, yields a rising fraction and
 * then goes on, so code outside it runs while the scene is half built. The start builder gathers
 * the session components on one object and hangs the session canvas under it. The loading builder
 * takes its words from LevelToLoad and SceneToLoad, so both must be set before it runs.
 */
#include "game/scenes/GameScenes.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <tuple>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/render/Camera.h"
#include "engine/ui/Widgets.h"
#include "game/ads/AdController.h"
#include "game/ads/CallbacksController.h"
#include "game/config/FullScreenController.h"
#include "game/config/WebViewController.h"
#include "game/config/XMLReader.h"
#include "game/engagement/WelcomeGiftPage.h"
#include "game/scenes/AdScenes.h"
#include "game/scenes/EngagementScenes.h"
#include "game/level/LevelContent.h"
#include "game/menus/LevelSelectionHandler.h"
#include "game/menus/MenuWidgets.h"
#include "game/scenes/MenuScene.h"
#include "game/scenes/PlayareaScene.h"
#include "game/scenes/SelectionScene.h"
#include "game/scenes/SessionPages.h"
#include "game/scenes/ShowcaseScene.h"
#include "game/scenes/TestTrackScene.h"
#include "game/scenes/UiKit.h"
#include "game/session/AdManager.h"
#include "game/session/DontDestroy.h"
#include "game/session/GameEnums.h"
#include "game/session/LoadingPage.h"

using namespace engine;

namespace game {

namespace {

using namespace ui::anchor;
using Palette = MenuWidgets::Palette;


// The start scene: the session controller's persistent object, with the overlay and the pop-ups
// it opens over later scenes on a canvas that draws above every page.
SceneBuild BuildStartScene(Scene& scene) {
    // The start scene shows no world: its camera only clears to the game's backdrop colour.
    auto* backdrop = scene.CreateObject("Main Camera")->AddComponent<Camera>();
    backdrop->clearFlags = ClearMode::Colour;
    backdrop->backgroundColor = ui::Colors::background;
    // The session components all sit on this one object, and the session canvas is made its child
    // below, so pages and controllers share one lifetime. A component that has to outlast a scene
    // change belongs here and not in a later scene's builder.
    GameObject* session = scene.CreateObject("SessionController");
    session->AddComponent<DontDestroy>();
    auto* controller = session->AddComponent<AdManager>();
    controller->Game_Category = AdManager::GameCategory::Driving;
    controller->WelcomeGiftReward = 500;
    controller->RewardToWatchAnotherVideo = 100;
    session->AddComponent<CallbacksController>();
    session->AddComponent<XMLReader>();
    session->AddComponent<WebViewController>();
    session->AddComponent<FullScreenController>();
    auto* ads = session->AddComponent<AdController>();
    ads->Network2AdUnitID = "dinohaul-n2-interstitial";
    ads->Network2RewardID = "dinohaul-n2-rewarded";
    ads->Network3GameID = "4107731";
    AddEngagementControllers(session);
    co_yield 0.3f;

    // Order 100 leaves room above the canvases of the level scene, whose highest, the result
    // pages, uses 20. A new scene canvas should stay under 100 or it will cover the loading page
    // and the pop-ups.
    GameObject* canvas = ui::MakeCanvas(scene, "SessionCanvas", 100, session->transform);
    Image* loading = ui::MakeFullScreen(canvas->transform, "Loading", ui::Colors::background);
    ui::MakeText(loading->transform, "LoadingText", "Loading...", 48, centre, {0, 0}, {600, 80});
    controller->Loading = loading->gameObject;
    co_yield 0.6f;

    Image* giftPage = ui::MakeFullScreen(canvas->transform, "WelcomeGiftPage", {0.02f, 0.03f, 0.08f, 0.62f});
    auto* gift = giftPage->gameObject->AddComponent<WelcomeGiftPage>();
    Image* popUp = MenuWidgets::Card(giftPage->transform, "PopUp", centre, {0, 0}, {660, 460});
    MenuWidgets::Picture(popUp->transform, "TitleBand", MenuArt::ButtonFace(520, 92, Palette::purple), top, {0, 0}, {520, 92});
    MenuWidgets::Label(popUp->transform, "Title", "Welcome Gift", 46, top, {0, 2}, {490, 80});
    // The gift box with coins spilling round it.
    MenuWidgets::Picture(popUp->transform, "GiftBox", MenuArt::IconPicture(MenuArt::Icon::Gift, 192), centre, {0, 70},
                         {150, 150}, Palette::gold);
    // Each entry is x, y and side, measured from the pop-up's centre with y upwards. The box is
    // 150 wide at x 0, so it reaches from -75 to 75; the first coin, 64 wide at -130, ends at -98
    // and so stands clear of it.
    for (auto [x, y, side] : {std::tuple{-130.0f, 40.0f, 64.0f}, std::tuple{125.0f, 60.0f, 58.0f},
                              std::tuple{-95.0f, 115.0f, 44.0f}, std::tuple{100.0f, 120.0f, 40.0f}})
        MenuWidgets::Picture(popUp->transform, "GiftCoin", MenuArt::IconPicture(MenuArt::Icon::Coin, 96), centre, {x, y},
                             {side, side});
    // The 500 in this sentence is typed by hand and is not taken from WelcomeGiftReward above, so
    // a change to the reward needs the same change here.
    gift->Desc = MenuWidgets::Label(popUp->transform, "Desc", "Here are 500 coins to start your first haul!", 28, centre,
                                    {0, -45}, {600, 60}, false);
    Button* claim = MenuWidgets::BigButton(popUp->transform, "ClaimBtn", "CLAIM", bottom, {0, 75}, {300, 96}, Palette::play,
                                           MenuArt::Icon::Coin);
    // The plain pointer is enough here: the button is a descendant of the page object that carries
    // the gift component, so the two belong to the same page.
    claim->onClick.Add([gift] { gift->claimBtnClick(); });
    gift->PopUp = popUp->gameObject;
    gift->ClaimBtn = claim;
    claim->mainButton = true;
    BuildConfigPages(canvas->transform);
    BuildCoinsAddedPopUp(canvas->transform);
    BuildEngagementPages(canvas->transform);
}

/// Tips for the loading page, one per level in turn.
const char* const hints[] = {
    "Brake before the bends: cargo slides off a truck that swings too hard.",
    "The clock turns red in the last ten seconds: hurry to the finish!",
    "Crossing a checkpoint means a lost load starts again from there.",
    "Switch to the driver's seat with the camera button, and drag to look around.",
    "Dinosaurs stride onto the road: slow down and let them pass.",
    "Falling stones block the road: shove small ones aside, go round big ones.",
    "Bigger trucks carry loads more steadily: buy them with your coins.",
};

// The words and the tip are chosen once, while the scene is built. A later change to LevelToLoad
// does not alter a loading page that already stands.
SceneBuild BuildLoadingScene(Scene& scene) {
    GameObject* canvas = ui::MakeCanvas(scene, "Canvas", 0);
    Image* page = MenuWidgets::Backdrop(canvas->transform, "LoadingPage", 0.35f);
    auto* loading = page->gameObject->AddComponent<LoadingPage>();
    co_yield 0.5f;
    // A level's name when a level is next, the game's own otherwise.
    std::string title = "DINO HAUL", subtitle = "PREHISTORIC  TRUCK  TRANSPORT";
    const int level = LevelSelectionHandler::LevelToLoad;
    // Both tests are needed: LevelToLoad can still hold the last level played while the next scene
    // is another one, and then the game's own title must stay.
    if (GameEnums::SceneToLoad == "Playarea" && level >= 1) {
        LevelContent content = CurrentLevelContent();
        title = "LEVEL " + std::to_string(level);
        // Levels count from 1 and the names from 0, so level 3 reads entry 2. A level beyond the
        // list keeps its number as the title and the general subtitle below it, without reading
        // past the end.
        if (level <= static_cast<int>(content.levelNames.size())) subtitle = content.levelNames[static_cast<size_t>(level - 1)];
    }
    MenuWidgets::Label(page->transform, "LevelTitle", title, 96, top, {0, -170}, {1100, 120});
    MenuWidgets::Label(page->transform, "LevelName", subtitle, 40, top, {0, -262}, {1100, 60}, true, Palette::gold);
    Image* card = MenuWidgets::Card(page->transform, "HintCard", centre, {0, -20}, {860, 110});
    card->raycastTarget = false;
    MenuWidgets::Picture(card->transform, "HintIcon", MenuArt::IconPicture(MenuArt::Icon::Star, 96), left, {56, 0}, {54, 54},
                         Palette::gold);
    // Raising the level to at least 1 before subtracting keeps the value from going negative,
    // which the unsigned cast would turn into a huge number. With seven tips, levels 0 and 1 show
    // the first, level 7 the last, and level 8 the first again.
    const size_t hint = static_cast<size_t>(std::max(level, 1) - 1) % std::size(hints);
    MenuWidgets::Label(card->transform, "HintText", hints[hint], 26, centre, {36, 0}, {720, 90}, false);

    Image* track = ui::MakePanel(page->transform, "ProgressBarBack", bottom, {0, 140}, {840, 50}, Palette::white);
    track->sprite = MenuArt::Panel(840, 50, 25, {0.07f, 0.08f, 0.12f, 0.85f}, {0.04f, 0.05f, 0.08f, 0.85f}, Palette::panelBorder);
    // The bar lies centred on its track and is smaller, 812 by 26 in 840 by 50, which leaves a
    // margin of 14 units at the ends and 12 above and below.
    Image* bar = ui::MakePanel(page->transform, "ProgressBar", bottom, {0, 140}, {812, 26}, Palette::gold);
    bar->type = Image::Type::Filled;
    bar->fillMethod = Image::FillMethod::Horizontal;
    // LoadingPage was added before the yield, but it receives its bar and text only here, so code
    // of that component that runs in between has neither yet.
    loading->goProgressBar = bar;
    loading->goLoadingText = MenuWidgets::Label(page->transform, "LoadingText", "Loading", 36, bottom, {0, 210}, {600, 56},
                                                false);
}

}  // namespace

// The order of these calls is the build order: "Start" has index 0 and "MenuScene" index 1. Add
// new scenes after those of the game, since an insertion higher up shifts the index of everything
// below it.
void RegisterGameScenes() {
    SceneManager::AddToBuild("Start", BuildStartScene);
    SceneManager::AddToBuild("MenuScene", BuildMenuScene);
    SceneManager::AddToBuild("LoadingScene", BuildLoadingScene);
    SceneManager::AddToBuild("LevelsSelection", BuildSelectionScene);
    SceneManager::AddToBuild("Playarea", BuildPlayareaScene);
    // Development pages, reached with --scene.
    SceneManager::AddToBuild("Showcase", BuildShowcaseScene);
    SceneManager::AddToBuild(TestTrackScene::name, TestTrackScene::Build);
    SceneManager::AddToBuild("AdsCheck", BuildAdsCheckScene);
    SceneManager::AddToBuild("MenuSample", BuildMenuSampleScene);
    SceneManager::AddToBuild("PushController", BuildPushControllerScene);
}

}  // namespace game
