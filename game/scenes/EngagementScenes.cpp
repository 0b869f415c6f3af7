/*
 * Builds the rating, sharing, games-service and social pages and a reminders scene, sets up the
 * session's engagement controllers, and attaches handlers to menu buttons by their names. Each
 * builder makes its widgets first and then hands them to the page component through public fields.
 * Page buttons reach that component through a Ref tested at the press, while handlers that need
 * the session look up its static instance at that moment.
 */
#include "game/scenes/EngagementScenes.h"

#include <algorithm>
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
constexpr Vec4 go = MenuWidgets::Palette::play;
constexpr Vec4 aside = MenuWidgets::Palette::blue;
constexpr Vec4 shut = MenuWidgets::Palette::red;

/// Shows the social-buttons panel (the free-gift buttons: coins for visiting the maker's pages).
class FreeGiftHandler : public Component {
public:
    // The click is hooked when the component starts, so it can be added to a finished button; on
    // an object without a Button it does nothing.
    void Start() override {
        if (auto* button = gameObject->GetComponent<Button>())
            button->onClick.Add([] {
                if (AdManager::instance) AdManager::instance->ShowSocialBtns();
            });
    }
};

/// Opens the more-games web page named by the fetched configuration; without one (offline, or
/// nothing fetched yet) a message says why nothing opens.
class MoreGamesHandler : public Component {
public:
    void Start() override {
        if (auto* button = gameObject->GetComponent<Button>())
            button->onClick.Add([] {
                // The controller is fetched at each press rather than at Start, so a link that
                // arrives later is still used.
                AdManager* ads = AdManager::instance.Get();
                if (!ads) return;
                if (ads->isWifi_OR_Data_Availble() && !ads->MgLink.empty()) ads->ShowMoreGames();
                else ads->ShowToast("More games need an internet connection");
            });
    }
};

/// A button that calls `action` on its target while the target lives.
template <typename T>
Button* Calling(Button* button, T* target, void (T::*action)()) {
    // A raw pointer in the handler would dangle once the page is destroyed; the Ref then tests
    // false and the press is ignored. The button is returned so that callers can wire it and store
    // its object in one expression.
    Ref<T> ref(target);
    button->onClick.Add([ref, action] {
        if (ref) (ref.Get()->*action)();
    });
    return button;
}

/// A dimmed full-screen page with a centred card under a title band, the look of the menus' pop-ups;
/// returns the card.
Image* Dialog(Transform* canvas, const std::string& name, const std::string& title, Vec2 size, GameObject*& page) {
    // The caller gets two things: the veil through page, to be switched as a whole with its
    // dimming, and the card as the return value, to be filled with widgets.
    Image* veil = ui::MakeFullScreen(canvas, name, ui::Colors::dim);
    page = veil->gameObject;
    Image* panel = MenuWidgets::Card(veil->transform, "PopUp", centre, {0, 0}, size);
    // The band leaves 70 on each side of the card but stops at 520: a card 700 wide gives min(560,
    // 520) = 520, one 600 wide would give 460.
    float band = std::min(size.x - 140, 520.0f);
    MenuWidgets::Picture(panel->transform, "TitleBand", MenuArt::ButtonFace(static_cast<int>(band), 84, MenuWidgets::Palette::purple),
                         top, {0, 0}, {band, 84});
    MenuWidgets::Label(panel->transform, "Title", title, 40, top, {0, 2}, {band - 30, 72});
    return panel;
}

/// The glossy button of the menus, in the colour of what it does.
Button* Action(Transform* parent, const std::string& name, const std::string& label, Vec2 anchor, Vec2 position,
               Vec2 size, Vec4 colour) {
    return MenuWidgets::BigButton(parent, name, label, anchor, position, size, colour);
}

void BuildRatePage(Transform* canvas) {
    GameObject* pageObject = nullptr;
    Image* panel = Dialog(canvas, "RatePage", "Rate Dino Haul", {700, 460}, pageObject);
    auto* page = pageObject->AddComponent<RatePage>();
    page->PopUp = panel->gameObject;
    page->Desc = ui::MakeText(panel->transform, "Desc", "Tap the stars to rate the game", 30, top, {0, -125}, {640, 50});
    // One star picture serves both layers; only the tint differs, grey below and gold above.
    auto unlit = MenuArt::IconPicture(MenuArt::Icon::Star, 96);
    for (int n = 1; n <= 5; ++n) {
        // Centres run from -240 to 240 in steps of 120, so star 3 is in the middle and the
        // buttons, 100 wide, keep gaps of 20.
        Vec2 at{-240.0f + 120.0f * (n - 1), 20};
        Button* star = ui::MakeButton(panel->transform, "Star" + std::to_string(n) + "Btn", "", centre, at, {100, 100});
        auto* socket = star->GetComponent<Image>();
        socket->sprite = MenuArt::Panel(100, 100, 20, {1, 1, 1, 0.1f}, {1, 1, 1, 0.04f}, {1, 1, 1, 0.25f});
        socket->color = {1, 1, 1, 1};
        Ref<RatePage> ref(page);
        // n is captured by value, so each star reports its own number, 1 to 5.
        star->onClick.Add([ref, n] {
            if (ref) ref->StarClick(n);
        });
        MenuWidgets::Picture(star->transform, "Unlit", unlit, centre, {0, 0}, {84, 84}, {0.5f, 0.5f, 0.55f, 1});
        // Added after the grey star so that it covers it; hiding this object makes the star look
        // unlit. FillStars keeps the order of the stars, with star n at index n - 1.
        Image* lit = MenuWidgets::Picture(star->transform, "Lit", unlit, centre, {0, 0}, {84, 84}, gold);
        page->FillStars.push_back(lit->gameObject);
    }
    // RateBtn and ThankYouBtn have the same place and size, so they would cover each other if both
    // were active. The page is given both objects.
    page->RateBtn = Calling(Action(panel->transform, "RateBtn", "Rate on the store", bottom, {0, 120}, {400, 84}, go),
                            page, &RatePage::RateClick)->gameObject;
    page->ThankYouBtn = Calling(Action(panel->transform, "ThankYouBtn", "Thank you", bottom, {0, 120}, {400, 84}, go),
                                page, &RatePage::ThankYouClick)->gameObject;
    Calling(Action(panel->transform, "RateCloseBtn", "Later", bottom, {0, 40}, {220, 60}, aside), page, &RatePage::Close);
}

void BuildSharePage(Transform* canvas) {
    GameObject* pageObject = nullptr;
    Image* panel = Dialog(canvas, "SharePage", "Share Dino Haul", {680, 420}, pageObject);
    auto* page = pageObject->AddComponent<SharePage>();
    page->PopUp = panel->gameObject;
    page->Desc = ui::MakeText(panel->transform, "Desc", "Tell your friends about the dinosaur trucks!", 30, centre,
                              {0, 40}, {620, 90});
    Calling(Action(panel->transform, "ShareNowBtn", "Share", bottom, {0, 130}, {360, 84}, go), page,
            &SharePage::ShareClick)->mainButton = true;
    page->CloseBtn = Calling(Action(panel->transform, "ShareCloseBtn", "X", topRight, {-45, -45}, {64, 64}, shut),
                             page, &SharePage::Close)->gameObject;
}

}  // namespace

// Makes a card with one button per social network and binds each to its own members of a single
// controller. FreeGiftBtn must already be a child of menuPage, because it is looked up just once,
// at the end; if it is missing, no handler is attached.
void BuildSocialPanel(Transform* menuPage) {
    Image* panel = MenuWidgets::Card(menuPage, "SocialBtnsPanel", left, {200, 30}, {340, 300});
    auto* social = panel->gameObject->AddComponent<SocialBtnsController>();
    MenuWidgets::Label(panel->transform, "Title", "Follow us for coins", 28, top, {0, -35}, {320, 44});
    // One row describes a button completely: its look and, as pointers to members, the click
    // method and the three controller fields that belong to it. Another network would need its
    // members in the controller and a row here, with no change to the loop.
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
        Button* button = Calling(Action(panel->transform, e.name, e.label, centre, {0, 15}, {280, 80}, e.colour), social,
                                 e.click);
        // Assigns whichever field the row names; for the first row this is social->FacebookBtn.
        social->*e.button = button->gameObject;
        // Being a child of the button, the coin line is hidden together with it.
        social->*e.coins = ui::MakeText(button->transform, "Coins", "", 26, bottom, {0, -24}, {260, 32});
        (social->*(e.coins))->color = gold;
        social->*e.reward = 100;
    }
    Button* close = Action(panel->transform, "SocialCloseBtn", "Close", bottom, {0, 35}, {170, 54}, aside);
    close->onClick.Add([] {
        if (AdManager::instance) AdManager::instance->HideSocialBtns();
    });
    // The menu's free-gift button brings the panel back once closed.
    if (Transform* gift = menuPage->Find("FreeGiftBtn")) gift->gameObject->AddComponent<FreeGiftHandler>();
}

namespace {

// Puts the sign-in, achievements and leaderboard dialogs under one holder. The shared component
// sits on the holder and not on a dialog, so hiding a dialog does not deactivate it.
void BuildGamesServicePages(Transform* canvas) {
    GameObject* holder = GameObject::Create("GamesServicePages", canvas);
    // Stretched over the canvas, so that the full-screen veils inside it have the whole screen to
    // fill.
    holder->AddComponent<RectTransform>()->Stretch();
    auto* pages = holder->AddComponent<GamesServicePages>();

    GameObject* dialog = nullptr;
    Image* panel = Dialog(holder->transform, "SignInDialog", "Dino Haul Games", {660, 400}, dialog);
    ui::MakeText(panel->transform, "Desc", "Sign in to keep your achievements and best scores on this computer?", 30,
                 centre, {0, 30}, {600, 110});
    Calling(Action(panel->transform, "SignInAcceptBtn", "Sign in", bottom, {-140, 70}, {240, 80}, go), pages,
            &GamesServicePages::AcceptSignIn)->mainButton = true;
    Calling(Action(panel->transform, "SignInCancelBtn", "Not now", bottom, {140, 70}, {240, 80}, aside), pages,
            &GamesServicePages::CancelSignIn);
    pages->SignInDialog = dialog;

    GameObject* achievements = nullptr;
    Image* list = Dialog(holder->transform, "AchievementsScreen", "Achievements", {820, 620}, achievements);
    // Rows start empty and go down by 40 from -100, the tenth standing at -460. Their order in
    // AchievementRows is their order on screen, with Row1 at index 0.
    for (int i = 0; i < 10; ++i) {
        Text* row = ui::MakeText(list->transform, "Row" + std::to_string(i + 1), "", 26, top, {0, -100.0f - 40 * i}, {760, 38});
        row->alignment = TextAnchor::MiddleLeft;
        pages->AchievementRows.push_back(row);
    }
    Calling(Action(list->transform, "AchievementsCloseBtn", "Close", bottom, {0, 45}, {200, 60}, aside), pages,
            &GamesServicePages::CloseScreens);
    pages->AchievementsScreen = achievements;

    GameObject* board = nullptr;
    Image* scores = Dialog(holder->transform, "LeaderboardScreen", "Leaderboard", {700, 620}, board);
    pages->LeaderboardTitle = ui::MakeText(scores->transform, "Board", "", 30, top, {0, -95}, {640, 44});
    // The same ten-row scheme with a step of 38, starting lower to leave room for the board's
    // title: the last row is at -150 - 342 = -492.
    for (int i = 0; i < 10; ++i)
        pages->LeaderboardRows.push_back(
            ui::MakeText(scores->transform, "Row" + std::to_string(i + 1), "", 28, top, {0, -150.0f - 38 * i}, {600, 36}));
    Calling(Action(scores->transform, "LeaderboardCloseBtn", "Close", bottom, {0, 45}, {200, 60}, aside), pages,
            &GamesServicePages::CloseScreens);
    pages->LeaderboardScreen = board;
}

// Picks the handler by the object's exact name, so renaming a menu button cuts it off without any
// message. Other names, and objects without a Button, are passed over. Handlers already present
// are not looked for, so a tree should be wired once: a second pass would add them again.
void Wire(GameObject* object) {
    const std::string& name = object->name;
    if (!object->GetComponent<Button>()) return;
    if (name == "RateUsBtn") object->AddComponent<RateBtnHandler>();
    else if (name == "AchievementBtn") object->AddComponent<ShowAchHandler>();
    else if (name == "LeaderboardBtn") object->AddComponent<ShowLBHandler>();
    else if (name == "Settings_ShareBtn" || name == "ShareBtn") object->AddComponent<FBShareHandler>();
    else if (name == "MoreGameBtn" || name == "MoreGamesBtn") object->AddComponent<MoreGamesHandler>();
}

void WireTree(Transform* t) {
    Wire(t->gameObject);
    for (Transform* child : t->Children()) WireTree(child);
}

}  // namespace

void AddEngagementControllers(GameObject* session) {
    auto* reminders = session->AddComponent<NotificationController>();
    using R = NotificationController::RewardType;
    // The texts, reward types and coin amounts are parallel lists, matched by index: the second
    // text promises 50 coins, and the second entries below are Coins and 50. Change them together
    // and keep their lengths equal.
    reminders->LocalNotifications = {"Your trucks miss you! The dinosaurs are waiting for a ride.",
                                     "A free 50 coins wait for you in the truck yard.",
                                     "New roads, wild weather: come back for another haul!"};
    reminders->RewardTypeList = {R::None, R::Coins, R::None};
    reminders->RewardCoins = {0, 50, 0};
    reminders->duration = 48;
    reminders->TotalNotivationsCount = 1;
    auto* games = session->AddComponent<PlayServicesController>();
    // These levels are also named in the achievement titles below, so the two must be kept in
    // step.
    games->UnlockAchievementsInLvls = {5, 10, 15};
    // The service may be absent; the controllers are still added, and only the titles are left
    // unset.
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

// Call this once the buttons exist: the walk sees what is under root at that moment and nothing
// added later.
void WireEngagementButtons(Transform* root) { WireTree(root); }

// Shows the stored reminder state as it was when the scene was built. The texts are not refreshed,
// so a test reminder sent from here cannot change them until the scene is opened again.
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
    // The stored index counts from 0 and the label from 1: with nothing stored it reads entry 1,
    // with 2 stored it reads entry 3.
    ui::MakeText(t, "Position", "Next reminder text: entry " + std::to_string(engine::Prefs::GetInt("LastUsedNotificationID", 0) + 1),
                 28, centre, {0, 60}, {1100, 50});
    Button* test = ui::MakeButton(t, "SendTestNotificationBtn", "Send a test reminder in 1 minute", centre, {0, -40}, {560, 90}, gold);
    test->onClick.Add([] {
        // The delay is in seconds and has to match the minute promised on the button.
        if (NotificationController::instance) NotificationController::instance->sendTestNotification(60);
    });
    Button* back = ui::MakeButton(t, "BackBtn", "Back", bottom, {0, 80}, {240, 80}, quiet);
    back->onClick.Add([] { SceneManager::LoadScene("MenuScene"); });
    co_return;
}

}  // namespace game
