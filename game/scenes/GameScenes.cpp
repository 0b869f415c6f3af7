#include "game/scenes/GameScenes.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/render/Camera.h"
#include "engine/ui/Widgets.h"
#include "game/ads/CallbacksController.h"
#include "game/engagement/WelcomeGiftPage.h"
#include "game/menus/LevelSelectionHandler.h"
#include "game/scenes/PlaceholderPage.h"
#include "game/scenes/ShowcaseScene.h"
#include "game/scenes/UiKit.h"
#include "game/session/AdManager.h"
#include "game/session/DontDestroy.h"
#include "game/session/GameEnums.h"
#include "game/session/LoadingPage.h"

using namespace engine;

namespace game {

namespace {

constexpr Vec2 centre{0.5f, 0.5f};
constexpr Vec2 top{0.5f, 1.0f};
constexpr Vec2 bottom{0.5f, 0.0f};

/// Through the loading page, as every page that changes scene that way does.
void GoThroughLoading(const std::string& scene) {
    GameEnums::SceneToLoad = scene;
    SceneManager::LoadScene("LoadingScene");
}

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
}

/// A page of a later step: its name, a line on what it will be, and its ways out.
struct Exit {
    std::string button;
    std::string label;
    std::function<void()> go;
};

SceneBuild BuildPlaceholder(Scene& scene, std::string title, std::string note, bool isMenu, std::vector<Exit> exits) {
    GameObject* canvas = ui::MakeCanvas(scene, "Canvas", 0);
    Image* page = ui::MakeFullScreen(canvas->transform, "PlaceholderPage", ui::Colors::background);
    auto* placeholder = page->gameObject->AddComponent<PlaceholderPage>();
    placeholder->isMenu = isMenu;
    co_yield 0.5f;
    ui::MakeText(page->transform, "Title", title, 64, top, {0, -90}, {1000, 100});
    ui::MakeText(page->transform, "Note", note, 28, centre, {0, 80}, {1100, 60});
    placeholder->status = ui::MakeText(page->transform, "Status", "", 30, centre, {0, 20}, {1100, 50});
    float x = -(static_cast<float>(exits.size()) - 1) * 170;
    for (auto& exit : exits) {
        Button* button = ui::MakeButton(page->transform, exit.button, exit.label, bottom, {x, 120}, {300, 90});
        button->onClick.Add(exit.go);
        x += 340;
    }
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
    SceneManager::AddToBuild("MenuScene", [](Scene& s) {
        return BuildPlaceholder(s, "Dino Haul", "Main menu (placeholder until the menu page is built)", true,
                                {{"PlayBtn", "Play", [] { GoThroughLoading("LevelsSelection"); }}});
    });
    SceneManager::AddToBuild("LoadingScene", BuildLoadingScene);
    SceneManager::AddToBuild("LevelsSelection", [](Scene& s) {
        return BuildPlaceholder(s, "Choose your truck and level",
                                "Selection pages (placeholder until they are built)", false,
                                {{"BackBtn", "Back", [] { SceneManager::LoadScene("MenuScene"); }},
                                 {"Level1Btn", "Level 1", [] {
                                      LevelSelectionHandler::LevelToLoad = 1;
                                      GoThroughLoading("Playarea");
                                  }}});
    });
    SceneManager::AddToBuild("Playarea", [](Scene& s) {
        return BuildPlaceholder(s, "The level", "Level play (placeholder until the levels are built)", false,
                                {{"HomeBtn", "Home", [] { GoThroughLoading("LevelsSelection"); }}});
    });
    // Development pages, reached with --scene.
    SceneManager::AddToBuild("Showcase", BuildShowcaseScene);
}

}  // namespace game
