#include "game/scenes/GameScenes.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/render/Camera.h"
#include "engine/ui/Widgets.h"
#include "game/ads/CallbacksController.h"
#include "game/engagement/WelcomeGiftPage.h"
#include "game/scenes/MenuScene.h"
#include "game/scenes/PlayareaScene.h"
#include "game/scenes/SelectionScene.h"
#include "game/scenes/ShowcaseScene.h"
#include "game/scenes/TestTrackScene.h"
#include "game/scenes/UiKit.h"
#include "game/session/AdManager.h"
#include "game/session/DontDestroy.h"
#include "game/session/LoadingPage.h"

using namespace engine;

namespace game {

namespace {

using namespace ui::anchor;


// The start scene: the session controller's persistent object, with the overlay and the pop-ups
// it opens over later scenes on a canvas that draws above every page.
SceneBuild BuildStartScene(Scene& scene) {
    // The start scene shows no world: its camera only clears to the game's backdrop colour.
    auto* backdrop = scene.CreateObject("Main Camera")->AddComponent<Camera>();
    backdrop->clearFlags = ClearMode::Colour;
    backdrop->backgroundColor = ui::Colors::background;
    GameObject* session = scene.CreateObject("SessionController");
    session->AddComponent<DontDestroy>();
    auto* controller = session->AddComponent<AdManager>();
    controller->Game_Category = AdManager::GameCategory::Driving;
    controller->WelcomeGiftReward = 500;
    session->AddComponent<CallbacksController>();
    co_yield 0.3f;

    GameObject* canvas = ui::MakeCanvas(scene, "SessionCanvas", 100, session->transform);
    Image* loading = ui::MakeFullScreen(canvas->transform, "Loading", ui::Colors::background);
    ui::MakeText(loading->transform, "LoadingText", "Loading...", 48, centre, {0, 0}, {600, 80});
    controller->Loading = loading->gameObject;
    co_yield 0.6f;

    Image* giftPage = ui::MakeFullScreen(canvas->transform, "WelcomeGiftPage", ui::Colors::dim);
    auto* gift = giftPage->gameObject->AddComponent<WelcomeGiftPage>();
    Image* popUp = ui::MakePanel(giftPage->transform, "PopUp", centre, {0, 0}, {640, 400}, ui::Colors::panel);
    ui::MakeText(popUp->transform, "Title", "Welcome Gift", 48, top, {0, -60}, {600, 70});
    gift->Desc = ui::MakeText(popUp->transform, "Desc", "Here are 500 coins to start your first haul!", 28,
                              centre, {0, 20}, {580, 100});
    Button* claim = ui::MakeButton(popUp->transform, "ClaimBtn", "Claim", bottom, {0, 80}, {260, 90});
    claim->onClick.Add([gift] { gift->claimBtnClick(); });
    gift->PopUp = popUp->gameObject;
    gift->ClaimBtn = claim;
    claim->mainButton = true;
}

SceneBuild BuildLoadingScene(Scene& scene) {
    GameObject* canvas = ui::MakeCanvas(scene, "Canvas", 0);
    Image* page = ui::MakeFullScreen(canvas->transform, "LoadingPage", ui::Colors::background);
    auto* loading = page->gameObject->AddComponent<LoadingPage>();
    co_yield 0.5f;
    ui::MakePanel(page->transform, "ProgressBarBack", bottom, {0, 140}, {820, 44}, ui::Colors::panel);
    Image* bar = ui::MakePanel(page->transform, "ProgressBar", bottom, {0, 140}, {800, 28}, ui::Colors::accent);
    bar->type = Image::Type::Filled;
    bar->fillMethod = Image::FillMethod::Horizontal;
    loading->goProgressBar = bar;
    loading->goLoadingText = ui::MakeText(page->transform, "LoadingText", "Loading", 40, bottom, {0, 220}, {600, 60});
}

}  // namespace

void RegisterGameScenes() {
    SceneManager::AddToBuild("Start", BuildStartScene);
    SceneManager::AddToBuild("MenuScene", BuildMenuScene);
    SceneManager::AddToBuild("LoadingScene", BuildLoadingScene);
    SceneManager::AddToBuild("LevelsSelection", BuildSelectionScene);
    SceneManager::AddToBuild("Playarea", BuildPlayareaScene);
    // Development pages, reached with --scene.
    SceneManager::AddToBuild("Showcase", BuildShowcaseScene);
    SceneManager::AddToBuild(TestTrackScene::name, TestTrackScene::Build);
}

}  // namespace game
