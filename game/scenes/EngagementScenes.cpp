#include "game/scenes/EngagementScenes.h"

#include <functional>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Prefs.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "game/engagement/GamesServicePages.h"
#include "game/engagement/NotificationController.h"
#include "game/engagement/PlayServicesController.h"
#include "game/engagement/RatePage.h"
#include "game/engagement/SocialLinks.h"
#include "game/menus/MenuArt.h"
#include "game/menus/MenuWidgets.h"
#include "game/scenes/UiKit.h"

using namespace engine;

namespace game {

namespace {

using namespace ui::anchor;
constexpr Vec4 gold{0.98f, 0.72f, 0.16f, 1};
constexpr Vec4 quiet{0.35f, 0.38f, 0.45f, 1};

/// Shows the social-buttons panel (the free-gift buttons: coins for visiting the maker's pages).
class FreeGiftHandler : public Component {
public:
    void Start() override {
        if (auto* button = gameObject->GetComponent<Button>())
            button->onClick.Add([] {
                if (AdManager::instance) AdManager::instance->ShowSocialBtns();
            });
    }
};


/// A button that calls `action` on its target while the target lives.
template <typename T>
Button* Calling(Button* button, T* target, void (T::*action)()) {
    Ref<T> ref(target);
    button->onClick.Add([ref, action] {
        if (ref) (ref.Get()->*action)();
    });
    return button;
}

/// A dimmed full-screen page with a centred panel; returns the panel.
Image* Dialog(Transform* canvas, const std::string& name, const std::string& title, Vec2 size, GameObject*& page) {
    Image* veil = ui::MakeFullScreen(canvas, name, ui::Colors::dim);
    page = veil->gameObject;
    Image* panel = ui::MakePanel(veil->transform, "PopUp", centre, {0, 0}, size, ui::Colors::panel);
    ui::MakeText(panel->transform, "Title", title, 46, top, {0, -55}, {size.x - 40, 70})->bold = true;
    return panel;
}

void BuildRatePage(Transform* canvas) {
    GameObject* pageObject = nullptr;
    Image* panel = Dialog(canvas, "RatePage", "Rate Dino Haul", {700, 460}, pageObject);
    auto* page = pageObject->AddComponent<RatePage>();
    page->PopUp = panel->gameObject;
    page->Desc = ui::MakeText(panel->transform, "Desc", "Tap the stars to rate the game", 30, top, {0, -125}, {640, 50});
    auto unlit = MenuArt::IconPicture(MenuArt::Icon::Star, 96);
    for (int n = 1; n <= 5; ++n) {
        Vec2 at{-240.0f + 120.0f * (n - 1), 20};
        Button* star = ui::MakeButton(panel->transform, "Star" + std::to_string(n) + "Btn", "", centre, at, {100, 100}, quiet);
        Ref<RatePage> ref(page);
        star->onClick.Add([ref, n] {
            if (ref) ref->StarClick(n);
        });
        MenuWidgets::Picture(star->transform, "Unlit", unlit, centre, {0, 0}, {84, 84}, {0.5f, 0.5f, 0.55f, 1});
        Image* lit = MenuWidgets::Picture(star->transform, "Lit", unlit, centre, {0, 0}, {84, 84}, gold);
        page->FillStars.push_back(lit->gameObject);
    }
    page->RateBtn = Calling(ui::MakeButton(panel->transform, "RateBtn", "Rate on the store", bottom, {0, 120}, {400, 84}, gold),
                            page, &RatePage::RateClick)->gameObject;
    page->ThankYouBtn = Calling(ui::MakeButton(panel->transform, "ThankYouBtn", "Thank you", bottom, {0, 120}, {400, 84}),
                                page, &RatePage::ThankYouClick)->gameObject;
    Calling(ui::MakeButton(panel->transform, "RateCloseBtn", "Later", bottom, {0, 40}, {200, 56}, quiet), page, &RatePage::Close);
}

void BuildSharePage(Transform* canvas) {
    GameObject* pageObject = nullptr;
    Image* panel = Dialog(canvas, "SharePage", "Share Dino Haul", {680, 420}, pageObject);
    auto* page = pageObject->AddComponent<SharePage>();
    page->PopUp = panel->gameObject;
    page->Desc = ui::MakeText(panel->transform, "Desc", "Tell your friends about the dinosaur trucks!", 30, centre,
                              {0, 40}, {620, 90});
    Calling(ui::MakeButton(panel->transform, "ShareNowBtn", "Share", bottom, {0, 130}, {360, 84}, gold), page,
            &SharePage::ShareClick)->mainButton = true;
    page->CloseBtn = Calling(ui::MakeButton(panel->transform, "ShareCloseBtn", "X", topRight, {-45, -45}, {64, 64}, quiet),
                             page, &SharePage::Close)->gameObject;
}

}  // namespace

void BuildSocialPanel(Transform* menuPage) {
    Image* panel = ui::MakePanel(menuPage, "SocialBtnsPanel", left, {200, 30}, {340, 300}, ui::Colors::panel);
    auto* social = panel->gameObject->AddComponent<SocialBtnsController>();
    ui::MakeText(panel->transform, "Title", "Follow us for coins", 28, top, {0, -35}, {320, 44})->bold = true;
    struct Entry {
        const char* name;
        const char* label;
        Vec4 colour;
        void (SocialBtnsController::*click)();
        Ref<GameObject> SocialBtnsController::*button;
        Ref<Text> SocialBtnsController::*coins;
        int SocialBtnsController::*reward;
    };
    const Entry entries[] = {
        {"FacebookBtn", "Like our page", {0.23f, 0.35f, 0.6f, 1}, &SocialBtnsController::FacebookBtnClick,
         &SocialBtnsController::FacebookBtn, &SocialBtnsController::FBCoinsTxt, &SocialBtnsController::FBRewardCoins},
        {"YoutubeBtn", "Subscribe", {0.8f, 0.1f, 0.1f, 1}, &SocialBtnsController::YoutubeBtnClick,
         &SocialBtnsController::YoutubeBtn, &SocialBtnsController::YoutubeCoinsTxt, &SocialBtnsController::YoutubeRewardCoins},
        {"TwitterBtn", "Follow us", {0.11f, 0.63f, 0.95f, 1}, &SocialBtnsController::TwitterBtnClick,
         &SocialBtnsController::TwitterBtn, &SocialBtnsController::TwitterCoinsTxt, &SocialBtnsController::TwitterRewardCoins},
        {"InstagramBtn", "Follow us", {0.76f, 0.21f, 0.52f, 1}, &SocialBtnsController::InstagramBtnClick,
         &SocialBtnsController::InstagramBtn, &SocialBtnsController::InstagramCoinsTxt,
         &SocialBtnsController::InstagramRewardCoins},
    };
    for (const Entry& e : entries) {
        Button* button = Calling(ui::MakeButton(panel->transform, e.name, e.label, centre, {0, 15}, {280, 80}, e.colour), social,
                                 e.click);
        social->*e.button = button->gameObject;
        social->*e.coins = ui::MakeText(button->transform, "Coins", "", 26, bottom, {0, -24}, {260, 32});
        (social->*(e.coins))->color = gold;
        social->*e.reward = 100;
    }
    Button* close = ui::MakeButton(panel->transform, "SocialCloseBtn", "Close", bottom, {0, 35}, {160, 50}, quiet);
    close->onClick.Add([] {
        if (AdManager::instance) AdManager::instance->HideSocialBtns();
    });
    // The menu's free-gift button brings the panel back once closed.
    if (Transform* gift = menuPage->Find("FreeGiftBtn")) gift->gameObject->AddComponent<FreeGiftHandler>();
}

namespace {

void BuildGamesServicePages(Transform* canvas) {
    GameObject* holder = GameObject::Create("GamesServicePages", canvas);
    holder->AddComponent<RectTransform>()->Stretch();
    auto* pages = holder->AddComponent<GamesServicePages>();

    GameObject* dialog = nullptr;
    Image* panel = Dialog(holder->transform, "SignInDialog", "Dino Haul Games", {660, 400}, dialog);
    ui::MakeText(panel->transform, "Desc", "Sign in to keep your achievements and best scores on this computer?", 30,
                 centre, {0, 30}, {600, 110});
    Calling(ui::MakeButton(panel->transform, "SignInAcceptBtn", "Sign in", bottom, {-140, 70}, {240, 80}, gold), pages,
            &GamesServicePages::AcceptSignIn)->mainButton = true;
    Calling(ui::MakeButton(panel->transform, "SignInCancelBtn", "Not now", bottom, {140, 70}, {240, 80}, quiet), pages,
            &GamesServicePages::CancelSignIn);
    pages->SignInDialog = dialog;

    GameObject* achievements = nullptr;
    Image* list = Dialog(holder->transform, "AchievementsScreen", "Achievements", {820, 660}, achievements);
    for (int i = 0; i < 10; ++i) {
        Text* row = ui::MakeText(list->transform, "Row" + std::to_string(i + 1), "", 26, top, {0, -120.0f - 44 * i}, {760, 40});
        row->alignment = TextAnchor::MiddleLeft;
        pages->AchievementRows.push_back(row);
    }
    Calling(ui::MakeButton(list->transform, "AchievementsCloseBtn", "Close", bottom, {0, 45}, {200, 60}, quiet), pages,
            &GamesServicePages::CloseScreens);
    pages->AchievementsScreen = achievements;

    GameObject* board = nullptr;
    Image* scores = Dialog(holder->transform, "LeaderboardScreen", "Leaderboard", {700, 660}, board);
    pages->LeaderboardTitle = ui::MakeText(scores->transform, "Board", "", 30, top, {0, -105}, {640, 44});
    for (int i = 0; i < 10; ++i)
        pages->LeaderboardRows.push_back(
            ui::MakeText(scores->transform, "Row" + std::to_string(i + 1), "", 28, top, {0, -160.0f - 40 * i}, {600, 38}));
    Calling(ui::MakeButton(scores->transform, "LeaderboardCloseBtn", "Close", bottom, {0, 45}, {200, 60}, quiet), pages,
            &GamesServicePages::CloseScreens);
    pages->LeaderboardScreen = board;
}

void Wire(GameObject* object) {
    const std::string& name = object->name;
    if (!object->GetComponent<Button>()) return;
    if (name == "RateUsBtn") object->AddComponent<RateBtnHandler>();
    else if (name == "AchievementBtn") object->AddComponent<ShowAchHandler>();
    else if (name == "LeaderboardBtn") object->AddComponent<ShowLBHandler>();
    else if (name == "Settings_ShareBtn" || name == "ShareBtn") object->AddComponent<FBShareHandler>();
}

void WireTree(Transform* t) {
    Wire(t->gameObject);
    for (Transform* child : t->Children()) WireTree(child);
}

}  // namespace

void AddEngagementControllers(GameObject* session) {
    auto* reminders = session->AddComponent<NotificationController>();
    using R = NotificationController::RewardType;
    reminders->LocalNotifications = {"Your trucks miss you! The dinosaurs are waiting for a ride.",
                                     "A free 50 coins wait for you in the truck yard.",
                                     "New roads, wild weather: come back for another haul!"};
    reminders->RewardTypeList = {R::None, R::Coins, R::None};
    reminders->RewardCoins = {0, 50, 0};
    reminders->duration = 48;
    reminders->TotalNotivationsCount = 1;
    auto* games = session->AddComponent<PlayServicesController>();
    games->UnlockAchievementsInLvls = {5, 10, 15};
    if (auto* service = services::games::GamesService::Get())
        service->SetTitles({{GamesServiceIds::achievement_1, "Fossil Hauler: finish level 5"},
                            {GamesServiceIds::achievement_2, "Raptor Wrangler: finish level 10"},
                            {GamesServiceIds::achievement_3, "Rex Road King: finish level 15"},
                            {GamesServiceIds::leaderboard_best_score, "Best coin total"}});
}

void BuildEngagementPages(Transform* sessionCanvas) {
    BuildRatePage(sessionCanvas);
    BuildSharePage(sessionCanvas);
    BuildGamesServicePages(sessionCanvas);
}

void WireEngagementButtons(Transform* root) { WireTree(root); }

SceneBuild BuildPushControllerScene(Scene& scene) {
    auto* camera = scene.CreateObject("Main Camera")->AddComponent<Camera>();
    camera->clearFlags = ClearMode::Colour;
    camera->backgroundColor = ui::Colors::background;
    GameObject* canvas = ui::MakeCanvas(scene, "Canvas", 0);
    Transform* t = canvas->transform;
    ui::MakeText(t, "Title", "Reminders", 56, top, {0, -70}, {1000, 80})->bold = true;
    std::string when = engine::Prefs::GetString("NotificationTime", "");
    ui::MakeText(t, "Next", when.empty() ? "No reminder scheduled yet" : "Last reminder scheduled for " + when, 32, centre,
                 {0, 120}, {1100, 60});
    ui::MakeText(t, "Position", "Next reminder text: entry " + std::to_string(engine::Prefs::GetInt("LastUsedNotificationID", 0) + 1),
                 28, centre, {0, 60}, {1100, 50});
    Button* test = ui::MakeButton(t, "SendTestNotificationBtn", "Send a test reminder in 1 minute", centre, {0, -40}, {560, 90}, gold);
    test->onClick.Add([] {
        if (NotificationController::instance) NotificationController::instance->sendTestNotification(60);
    });
    Button* back = ui::MakeButton(t, "BackBtn", "Back", bottom, {0, 80}, {240, 80}, quiet);
    back->onClick.Add([] { SceneManager::LoadScene("MenuScene"); });
    co_return;
}

}  // namespace game
