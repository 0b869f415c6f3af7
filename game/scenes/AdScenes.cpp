/*
 * Builds the ad pages in code and wires their buttons: a coins pop-up on a canvas it is given, a
 * grid of ad test buttons, and a small menu. The two scenes are coroutines and start from the same
 * camera and canvas helper. Clicks come long after the builder has returned, so handlers that call
 * a page component hold a Ref and test it, while the others go through static entry points.
 */
#include "game/scenes/AdScenes.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/ui/Widgets.h"
#include "game/ads/AdsCheckSamplePage.h"
#include "game/ads/AdsDisplayCheck.h"
#include "game/engagement/CoinsAddedPopUp.h"
#include "game/scenes/UiKit.h"
#include "game/session/AdManager.h"

using namespace engine;
using engine::Log;

namespace game {

namespace {

using namespace ui::anchor;

constexpr Vec4 gold{0.98f, 0.72f, 0.16f, 1};
constexpr Vec4 quiet{0.35f, 0.38f, 0.45f, 1};

/// A development page: a camera that clears to the backdrop and a canvas with a title.
Transform* MakeDevPage(Scene& scene, const std::string& title) {
    auto* camera = scene.CreateObject("Main Camera")->AddComponent<Camera>();
    camera->clearFlags = ClearMode::Colour;
    camera->backgroundColor = ui::Colors::background;
    GameObject* canvas = ui::MakeCanvas(scene, "Canvas", 0);
    ui::MakeText(canvas->transform, "Title", title, 52, top, {0, -60}, {1000, 80})->bold = true;
    return canvas->transform;
}

}  // namespace

void BuildCoinsAddedPopUp(Transform* sessionCanvas) {
    Image* page = ui::MakeFullScreen(sessionCanvas, "CoinsAddedPopUp", ui::Colors::dim);
    // The component sits on the full-screen veil, not on the card, and knows its texts, close
    // button and card only through the fields filled in below.
    auto* coins = page->gameObject->AddComponent<CoinsAddedPopUp>();
    Image* popUp = ui::MakePanel(page->transform, "PopUp", centre, {0, 0}, {640, 440}, ui::Colors::panel);
    ui::MakeText(popUp->transform, "Title", "Coins Added", 48, top, {0, -60}, {600, 70})->bold = true;
    coins->Desc = ui::MakeText(popUp->transform, "Desc", "", 34, top, {0, -140}, {600, 60});
    coins->RewardDesc = ui::MakeText(popUp->transform, "RewardDesc", "", 38, top, {0, -210}, {600, 60});
    coins->RewardDesc->color = gold;
    Button* again = ui::MakeButton(popUp->transform, "WatchVideoBtn", "Watch another video", bottom, {0, 150},
                                   {440, 84}, gold);
    // Dark lettering, because this button is gold; the label is a child object of the button.
    again->gameObject->GetComponentInChildren<Text>(true)->color = {0.1f, 0.1f, 0.12f, 1};
    Ref<CoinsAddedPopUp> target(coins);
    again->onClick.Add([target] {
        if (target) target->WatchVideoClick();
    });
    Button* close = ui::MakeButton(popUp->transform, "CloseBtn", "Close", bottom, {0, 60}, {220, 64}, quiet);
    close->onClick.Add([target] {
        if (target) target->Close();
    });
    coins->CloseBtn = close->gameObject;
    coins->PopUp = popUp->gameObject;
}

SceneBuild BuildAdsCheckScene(Scene& scene) {
    Transform* canvas = MakeDevPage(scene, "Ad Test Page");
    GameObject* controller = scene.CreateObject("AdsDisplayCheck");
    auto* adapter = controller->AddComponent<AdsDisplayCheck>();
    adapter->Network2AdUnitID = "dinohaul-n2-interstitial";
    adapter->Network2RewardID = "dinohaul-n2-rewarded";
    adapter->Network3GameID = "4107731";
    auto* page = controller->AddComponent<AdsCheckSamplePage>();
    // Suspends the build here, so the buttons are made only once the coroutine is resumed.
    co_yield 0.5f;

    // One column per network, the back button under them.
    Ref<AdsCheckSamplePage> target(page);
    // Buttons placed so far in each network's column, which is also the next free row.
    int column[3] = {0, 0, 0};
    for (const char* name : AdsCheckSamplePage::buttonNames) {
        std::string entry = name;
        Button* button = nullptr;
        if (entry == "BackClick") {
            button = ui::MakeButton(canvas, entry, "Back", bottom, {0, 120}, {260, 80}, quiet);
        } else {
            // The eighth character of the name is the network's digit and the rest is the label: a
            // '2' there gives network 1, shown as "N2". Each name other than "BackClick" needs a
            // digit from 1 to 3 in that place, or column is indexed out of range.
            int network = entry[7] - '1';
            std::string label = entry.substr(8);
            // Columns stand at x = -420, 0 and 420 and rows go down by 95, so the third button of
            // network 2 lands at (0, -360).
            button = ui::MakeButton(canvas, entry, "N" + std::to_string(network + 1) + " " + label, top,
                                    {-420.0f + 420 * network, -170.0f - 95 * column[network]++}, {390, 80});
        }
        // entry is captured by copy, because the loop's string ends with each pass.
        button->onClick.Add([target, entry] {
            if (target) target->OnButtonClick(entry);
        });
    }
    page->StatusText = ui::MakeText(canvas, "StatusText", "Press a button to load or show an ad", 28, bottom,
                                    {0, 185}, {1200, 50});
}

SceneBuild BuildMenuSampleScene(Scene& scene) {
    Transform* canvas = MakeDevPage(scene, "Sample Menu");
    ui::MakeButton(canvas, "AdsCheckBtn", "Ad test page", centre, {0, 60}, {420, 90})->onClick.Add([] {
        SceneManager::LoadScene("AdsCheck");
    });
    ui::MakeButton(canvas, "GameMenuBtn", "Game menu", centre, {0, -60}, {420, 90}, quiet)->onClick.Add([] {
        SceneManager::LoadScene("MenuScene");
    });
    // A video whose coins the reward dispatcher credits, with the coins pop-up.
    ui::MakeButton(canvas, "VideoForCoinsBtn", "Video for 50 coins", centre, {0, -180}, {420, 90}, gold)->onClick.Add([] {
        // Looked up at the press, since this page can be opened without a session controller.
        if (AdManager::instance) AdManager::instance->ShowRewardVideo(50, AdManager::RewardType::Coins);
        else Log::Warning("------- no session controller on this page: start from the start scene for videos");
    });
    // Nothing is yielded in this build; co_return is what makes the function a coroutine.
    co_return;
}

}  // namespace game
