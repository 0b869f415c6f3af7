// Sections: world (light, weather, chase camera) · the level session · driving screen · pages ·
// tutorial overlay · the scene builder. Its drawn pictures are in PlayareaPictures.
#include "game/scenes/PlayareaScene.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "engine/audio/AudioListener.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Texture.h"
#include "engine/render/WeatherEffect.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiFocus.h"
#include "engine/ui/Widgets.h"
#include "game/config/LCMoreGames.h"
#include "game/content/LevelBuilder.h"
#include "game/level/GameManager.h"
#include "game/level/LevelContent.h"
#include "game/level/LevelFailScript.h"
#include "game/level/LevelPageEffects.h"
#include "game/level/TapTutorial.h"
#include "game/level/TutorialScript.h"
#include "game/menus/LevelSelectionHandler.h"
#include "game/menus/MenuWidgets.h"
#include "game/session/GameEnums.h"
#include "engine/core/Prefs.h"
#include "game/scenes/LevelAidsBuilder.h"
#include "game/scenes/PlayareaPictures.h"
#include "game/scenes/UiKit.h"
#include "game/session/QualitySetting.h"
#include "game/world/cameras/DriverLook.h"
#include "game/ui/ButtonAnimation.h"
#include "game/world/cameras/CameraTouchMovementControl.h"
#include "game/world/cameras/FailPageCamera.h"
#include "vehicle/ChaseCamera.h"
#include "vehicle/TouchDriveControls.h"

using namespace engine;

namespace game {

namespace {

using namespace ui::anchor;
using namespace playarea;



/// Scores a completed level may draw, coins.
const std::vector<int> scoreTable{400, 600, 800, 1000, 1200, 1500};

// ---- world --------------------------------------------------------------------------------

struct World {
    // These four go to the GameManager once it exists. The builder creates them first, so that
    // light and weather are in place before the level content.
    Light* sun = nullptr;
    GameObject* rain = nullptr;
    GameObject* snow = nullptr;
    GameObject* chaseRig = nullptr;
};

World BuildWorld(Scene& scene) {
    // The render settings are shared by all scenes, so they are cleared before this scene sets its
    // own; otherwise a value left by an earlier scene would show through.
    RenderSettings::Reset();
    RenderSettings::fogStartDistance = 30;
    RenderSettings::fogEndDistance = 220;
    // Open-air light from the whole sky: what faces away from the sun is shaded, not black.
    RenderSettings::ambientLight = {0.36f, 0.38f, 0.42f, 1};
    Sky sky;
    sky.top = {0.16f, 0.36f, 0.74f};
    sky.horizon = {0.68f, 0.82f, 0.96f};
    sky.sunDisc = true;
    sky.clouds = 0.45f;
    RenderSettings::skybox = Material::Skybox(sky, "LevelSky");
    // The level's ground becomes its fail zone, whichever content builds it.
    LevelBuilder::makeFailZone = [](GameObject& ground) {
        // The check keeps a ground that is passed in twice from getting two fail scripts. The hook
        // captures nothing from this scene, so it holds no pointer that could go stale when the
        // scene ends. It is installed before the level content is requested.
        if (!ground.GetComponent<LevelFailScript>()) ground.AddComponent<LevelFailScript>();
    };

    World world;
    GameObject* sun = scene.CreateObject("Directional Light");
    sun->transform->SetLocalEulerAngles({50, -35, 0});
    world.sun = sun->AddComponent<Light>();
    world.sun->intensity = 1.1f;

    world.rain = scene.CreateObject("Rain");
    world.rain->AddComponent<WeatherEffect>(ParticleKind::Rain)->settings.count = 3000;
    world.snow = scene.CreateObject("Snow");
    world.snow->AddComponent<WeatherEffect>(ParticleKind::Snow)->settings.count = 2500;

    // The chase camera comes on when the introduction ends.
    world.chaseRig = scene.CreateObject("RccCamera");
    // The rig carries camera, chase behaviour and audio listener on one object, so switching it on
    // or off moves picture and hearing together. It is tagged as the main camera although it
    // starts inactive.
    world.chaseRig->tag = "MainCamera";
    auto* camera = world.chaseRig->AddComponent<Camera>();
    camera->farClipPlane = 600;
    world.chaseRig->AddComponent<vehicle::ChaseCamera>();
    world.chaseRig->AddComponent<AudioListener>();
    world.chaseRig->SetActive(false);
    return world;
}

// ---- interface helpers --------------------------------------------------------------------

using Icon = MenuArt::Icon;
using Palette = MenuWidgets::Palette;

int Px(float units) { return std::max(1, static_cast<int>(units + 0.5f)); }

/// A button whose presses go to the level's dispatcher under its own name, with the press motion.
Button* Dispatching(Button* button, GameManager* level) {
    // The name is copied at this moment, so the button must have its final name before the call,
    // and renaming it later changes nothing. The reference to the level is checked at each press,
    // so a press after the level is gone is ignored.
    Ref<GameManager> target(level);
    std::string name = button->gameObject->name;
    button->onClick.Add([target, name] {
        if (target) target->ButtonClickEvents(name);
    });
    // Adds the press motion only where it is missing, so a button that already has it is not
    // animated twice.
    if (!button->gameObject->GetComponent<ButtonAnimation>()) button->gameObject->AddComponent<ButtonAnimation>();
    return button;
}

/// A text that the game rewrites (no drop shadow: it would keep the old words).
Text* Live(Transform* parent, const std::string& name, const std::string& text, int size, Vec2 anchor, Vec2 position,
           Vec2 box, Vec4 colour = Palette::white, TextAnchor alignment = TextAnchor::MiddleCenter) {
    Text* label = MenuWidgets::Label(parent, name, text, size, anchor, position, box, false, colour);
    label->alignment = alignment;
    return label;
}

/// A dark pill with a gold rim, as the menus' coin badge, for the heads-up display's readouts.
Image* Badge(Transform* parent, const std::string& name, Vec2 anchor, Vec2 position, Vec2 size) {
    Image* badge = ui::MakePanel(parent, name, anchor, position, size, Palette::white);
    // A corner radius of half the height gives fully round ends: a badge 64 high gets a radius of
    // 32.
    badge->sprite = MenuArt::Panel(Px(size.x), Px(size.y), Px(size.y / 2), {0.07f, 0.08f, 0.12f, 0.82f},
                                   {0.04f, 0.05f, 0.08f, 0.82f}, Palette::panelBorder);
    badge->raycastTarget = false;
    return badge;
}

/// A modal page: a dim backdrop over everything and its "PopUp" panel, which slides in, under a ribbon with
/// the title.
struct Page {
    // The first member is the whole page, backdrop included, and is what gets shown or hidden. The
    // second is the card inside it, to which the contents are attached.
    GameObject* page;
    Transform* panel;
};

Page MakePage(Transform* parent, const std::string& name, Vec2 size, const std::string& title, Vec4 ribbon) {
    Image* backdrop = ui::MakeFullScreen(parent, name, {0.02f, 0.03f, 0.08f, 0.62f});
    Image* panel = MenuWidgets::Card(backdrop->transform, "PopUp", centre, {0, 0}, size);
    // The ribbon is 60 narrower than the card but at most 520 wide: a card of 580 or 760 gets 520,
    // one of 500 would get 440. It is centred on the card's top edge, so half of its 92 units
    // stand above the card.
    Vec2 band{std::min(size.x - 60, 520.0f), 92};
    MenuWidgets::Picture(panel->transform, "TitleBand", MenuArt::ButtonFace(Px(band.x), Px(band.y), ribbon), top, {0, 0},
                         band);
    MenuWidgets::Label(panel->transform, "Title", title, 46, top, {0, 2}, {band.x - 30, 80});
    return {backdrop->gameObject, panel->transform};
}

/// A line "name ...... value" on a result page; returns the value text.
Text* ResultRow(Transform* panel, const std::string& name, const std::string& caption, float y, float width) {
    Image* row = ui::MakePanel(panel, name + "Row", top, {0, y}, {width, 50}, {1, 1, 1, 1});
    row->sprite = MenuArt::Panel(Px(width), 50, 14, {1, 1, 1, 0.08f}, {1, 1, 1, 0.03f}, {1, 1, 1, 0.12f});
    row->raycastTarget = false;
    // Caption and value share the row without overlapping. The caption covers 5 to 55 percent of
    // the width and the value 55 to 95; in a row of 620 that is 31 to 341 and 341 to 589. Widening
    // one share means narrowing the other.
    Live(row->transform, "Caption", caption, 28, {0, 0.5f}, {width * 0.3f, 0}, {width * 0.5f, 46}, Palette::white,
         TextAnchor::MiddleLeft);
    return Live(row->transform, name, "0", 30, {1, 0.5f}, {-width * 0.25f, 0}, {width * 0.4f, 46}, Palette::gold,
                TextAnchor::MiddleRight);
}

/// "Coins", a coin and the balance, centred on a page at `y` from its top; returns the balance text.
Text* CoinLine(Transform* panel, const std::string& name, float y) {
    Badge(panel, name + "Badge", top, {0, y}, {300, 66});
    MenuWidgets::Picture(panel, "Coin", MenuArt::IconPicture(Icon::Coin, 96), top, {-112, y}, {70, 70});
    return Live(panel, name, "0", 36, top, {24, y}, {220, 56}, Palette::gold);
}

// ---- driving screen -----------------------------------------------------------------------

struct DrivingScreen {
    // A bundle of what the caller needs from the driving screen. Timer, cockpit and controls are
    // passed on to the GameManager; the two buttons are used while the screen is being wired.
    Text* timer = nullptr;
    Button* pause = nullptr;
    Button* camera = nullptr;
    vehicle::TouchDriveControls* drive = nullptr;
    GameObject* cockpit = nullptr;
};

/// A pedal the driver presses: its picture takes the touches, and it sinks a little while held.
Button* Pedal(Transform* parent, const std::string& name, Icon picture, Vec2 position, float side) {
    // A pedal is not bound to the level's dispatcher: it is handed to the driving controls. The
    // anchor is the bottom right corner, so positions have a negative x.
    Image* face = ui::MakePanel(parent, name, bottomRight, position, {side, side}, Palette::white);
    face->sprite = MenuArt::IconPicture(picture, 192);
    auto* button = face->gameObject->AddComponent<Button>();
    face->gameObject->AddComponent<ButtonAnimation>();
    return button;
}

DrivingScreen BuildDrivingScreen(Scene& scene, GameManager* level) {
    DrivingScreen screen;
    // The level's canvases are stacked by number: this display 0, the progress strip 1, the guide
    // arrow 2, the driving controls 5, the tutorial 15 and the pages 20. A new canvas needs a
    // number that fits this order, because the higher one is drawn on top.
    GameObject* hud = ui::MakeCanvas(scene, "HudCanvas", 0);

    // The driver's view: windscreen pillars and a dashboard, drawn under the controls.
    Image* cockpit = ui::MakeFullScreen(hud->transform, "Cockpit", {0, 0, 0, 0});
    cockpit->raycastTarget = false;
    for (auto [name, anchor, position, size] :
         {std::tuple{"Roof", top, Vec2(0, -30), Vec2(1400, 60)}, std::tuple{"Dashboard", bottom, Vec2(0, 70), Vec2(1400, 140)},
          std::tuple{"PillarLeft", Vec2(0, 0.5f), Vec2(30, 0), Vec2(60, 720)},
          std::tuple{"PillarRight", Vec2(1, 0.5f), Vec2(-30, 0), Vec2(60, 720)}})
        ui::MakePanel(cockpit->transform, name, anchor, position, size, {0.08f, 0.08f, 0.09f, 0.92f})->raycastTarget = false;
    // The gauge reaches from 20 to 170 above the bottom edge and the dashboard only to 140, so its
    // top 30 units rise over the dashboard like a cowl.
    Image* gauge = ui::MakePanel(cockpit->transform, "Gauge", bottom, {0, 95}, {150, 150}, {0.2f, 0.22f, 0.25f, 1});
    gauge->sprite = Disc();
    gauge->raycastTarget = false;
    // The windscreen: a drag across it looks around; the controls above it still take their touches.
    Image* windscreen = ui::MakePanel(cockpit->transform, "LookArea", centre, {0, 40}, {1160, 440}, {0, 0, 0, 0});
    // The area is fully transparent but still takes touches, unlike the frame pieces around it,
    // which have them switched off. Being a child of the cockpit, it catches drags only while the
    // driver's view is showing.
    windscreen->gameObject->AddComponent<LookAroundArea>();
    screen.cockpit = cockpit->gameObject;
    screen.cockpit->SetActive(false);

    // The level, the balance and the time left, in badges along the top.
    int number = std::max(1, LevelSelectionHandler::LevelToLoad);
    // A level number below 1, as when the scene is opened without a choice, is shown as level 1.
    Image* levelTag = Badge(hud->transform, "LevelTag", topLeft, {125, -48}, {210, 64});
    MenuWidgets::Picture(levelTag->transform, "FlagIcon", MenuArt::IconPicture(Icon::Flag, 96), left, {34, 0}, {42, 42},
                         Palette::gold);
    Live(levelTag->transform, "LevelText", "Level " + std::to_string(number), 30, centre, {20, 0}, {150, 56});
    Text* balance = MenuWidgets::CoinBadge(hud->transform, "CoinBadge", topLeft, {125, -122}, 210);
    balance->gameObject->AddComponent<BalanceBadge>()->amount = balance;
    Image* timerBack = Badge(hud->transform, "TimerPanel", top, {0, -50}, {250, 78});
    MenuWidgets::Picture(timerBack->transform, "ClockIcon", MenuArt::IconPicture(Icon::Clock, 96), left, {40, 0}, {48, 48});
    screen.timer = Live(timerBack->transform, "TimerText", "00:00", 44, centre, {22, 0}, {180, 70});
    auto* badge = timerBack->gameObject->AddComponent<TimerBadge>();
    badge->timer = screen.timer;
    badge->face = timerBack;

    screen.pause = Dispatching(MenuWidgets::RoundButton(hud->transform, "PauseBtn", Icon::Pause, topRight, {-70, -62}, 100,
                                                        Palette::blue),
                               level);
    // Unlike the pause button, this one does not go through the dispatcher; its listener below
    // calls the level's camera method directly.
    screen.camera = MenuWidgets::RoundButton(hud->transform, "CameraBtn", Icon::Camera, topRight, {-70, -176}, 100,
                                             Palette::orange);
    // The arrows and Space drive here; the keys and gamepad reach these two by their own buttons.
    screen.pause->navigable = screen.camera->navigable = false;
    for (auto [button, key, pad] : {std::tuple{screen.pause, KeyCode::P, GamepadButton::Start},
                                    std::tuple{screen.camera, KeyCode::C, GamepadButton::Y}}) {
        // Each tuple pairs a button with its key and gamepad button. The shortcut sits on the
        // button's own object, so it belongs to that button and not to the scene as a whole.
        auto* shortcut = button->gameObject->AddComponent<ButtonShortcut>();
        shortcut->key = key;
        shortcut->pad = pad;
    }
    Ref<GameManager> target(level);
    screen.camera->onClick.Add([target] {
        if (target) target->CameraButtonClicked();
    });

    // Steer at the bottom left, brake and accelerate at the bottom right, as on a phone.
    GameObject* canvas = ui::MakeCanvas(scene, "DriveCanvas", 5);
    // The controls component sits on the canvas while the buttons sit on a child panel, so the
    // panel can be hidden without switching off the component.
    screen.drive = canvas->AddComponent<vehicle::TouchDriveControls>();
    Image* panel = ui::MakeFullScreen(canvas->transform, "DriveControls", {0, 0, 0, 0});
    // The panel fills the screen above the display, so it must let touches through; otherwise it
    // would block the pause button and the drag across the windscreen. The buttons on it still
    // take their own.
    panel->raycastTarget = false;
    screen.drive->steerLeft = MenuWidgets::RoundButton(panel->transform, "SteerLeftBtn", Icon::Left, bottomLeft, {110, 110},
                                                       140, Palette::blue);
    screen.drive->steerRight = MenuWidgets::RoundButton(panel->transform, "SteerRightBtn", Icon::Right, bottomLeft,
                                                        {280, 110}, 140, Palette::blue);
    screen.drive->brake = Pedal(panel->transform, "BrakeBtn", Icon::BrakePedal, {-300, 100}, 170);
    screen.drive->accelerate = Pedal(panel->transform, "AccelerateBtn", Icon::Accelerator, {-110, 120}, 200);
    // The drag wheel is later built into this panel, which makes the assignment a condition for
    // BuildLevelAids.
    screen.drive->panel = panel->gameObject;
    return screen;
}

// ---- pages --------------------------------------------------------------------------------

/// Returns the complete page's panel.
Transform* BuildPages(Scene& scene, GameManager* level, const std::vector<float>& budgets) {
    GameObject* canvas = ui::MakeCanvas(scene, "PagesCanvas", 20);
    Transform* root = canvas->transform;
    Ref<GameManager> target(level);

    // Pause: the balance and the ways on.
    Page pause = MakePage(root, "PausePopup", {580, 440}, "PAUSED", Palette::blue);
    // The page shows "0" until the level writes the balance through this reference. The same holds
    // for the balance and score texts of the other pages.
    level->Pause_TotalScoreText = CoinLine(pause.panel, "Pause_TotalScoreText", -118);
    Button* resumeBtn = Dispatching(
        MenuWidgets::BigButton(pause.panel, "ResumeBtn", "RESUME", top, {0, -225}, {380, 96}, Palette::play, Icon::Play), level);
    resumeBtn->mainButton = true;
    // The key that paused resumes, as players expect of a pause key.
    auto* resumeKey = resumeBtn->gameObject->AddComponent<ButtonShortcut>();
    resumeKey->key = KeyCode::P;
    resumeKey->pad = GamepadButton::Start;
    // The dispatcher receives only a name and not the page it came from. Home and Retry buttons
    // that share a name on several pages are therefore the same event to it; this retry has a name
    // of its own and can be told apart.
    Dispatching(MenuWidgets::BigButton(pause.panel, "RetryBtn_Pause", "RETRY", bottom, {-110, 70}, {210, 84}, Palette::orange,
                                       Icon::Retry),
                level);
    Dispatching(MenuWidgets::BigButton(pause.panel, "HomeBtn", "HOME", bottom, {110, 70}, {210, 84}, Palette::red, Icon::Home),
                level);
    level->PausePopup = pause.page;

    // Resume: the continue offer with its countdown ring.
    Page resume = MakePage(root, "WatchVideoPopup", {620, 560}, "CONTINUE?", Palette::red);
    level->ResumeReasonText = Live(resume.panel, "ReasonText", "Cargo lost!", 36, top, {0, -112}, {560, 50});
    MenuWidgets::Label(resume.panel, "OfferText", "Watch a video to keep driving", 26, top, {0, -158}, {560, 40});
    // The ring is made of three stacked discs: a dark one of 150, a gold one of the same size that
    // is filled by angle, and a face of 112 over the middle. What remains visible of the gold is a
    // band 19 units wide. The number is a child of the face, so it belongs on top.
    Image* ringBack = ui::MakePanel(resume.panel, "CountdownBack", centre, {0, -10}, {150, 150}, {0, 0, 0, 0.5f});
    ringBack->sprite = Disc();
    Image* ring = ui::MakePanel(ringBack->transform, "Resumefillimg", centre, {0, 0}, {150, 150}, Palette::gold);
    ring->sprite = Disc();
    ring->type = Image::Type::Filled;
    ring->fillMethod = Image::FillMethod::Radial360;
    ring->fillOrigin = 2;
    ring->fillClockwise = false;
    Image* hole = ui::MakePanel(ringBack->transform, "CountdownFace", centre, {0, 0}, {112, 112}, {0.1f, 0.12f, 0.2f, 1});
    hole->sprite = Disc();
    level->ResumeCountText = Live(hole->transform, "ResumeCountText", "5", 58, centre, {0, 0}, {100, 80});
    level->Resumefillimg = ring;
    Button* watch = MenuWidgets::BigButton(resume.panel, "WatchVideoBtn", "WATCH VIDEO", bottom, {0, 140}, {400, 96},
                                           Palette::play, Icon::Video);
    Dispatching(watch, level)->mainButton = true;
    // A second listener beside the dispatcher: a press reports the button's name and also calls
    // this method. Whoever adds handling for the name in the dispatcher must expect both to
    // happen.
    watch->onClick.Add([target] {
        if (target) target->Watchvideobuttonclicked();
    });
    Dispatching(MenuWidgets::BigButton(resume.panel, "CloseBtn", "NO THANKS", bottom, {0, 52}, {240, 60}, Palette::blue), level);
    level->WatchVideoPopup = resume.page;

    // Complete: stars or a medal by the time left, the coins rolling up, what the level paid and the balance.
    Page complete = MakePage(root, "LevelCompletePopup", {760, 640}, "LEVEL COMPLETE!", Palette::play);
    auto* stars = complete.page->AddComponent<ResultStars>();
    stars->budgets = budgets;
    for (int i = 0; i < 3; ++i) {
        // The middle star is larger and a little higher: the three stand at x -96, 0 and 96, with
        // sides 76, 92 and 76 and y -124, -112 and -124.
        float x = (i - 1) * 96.0f, y = i == 1 ? -112.0f : -124.0f, side = i == 1 ? 92.0f : 76.0f;
        stars->stars.push_back(MenuWidgets::Picture(complete.panel, "Star" + std::to_string(i + 1),
                                                    MenuArt::IconPicture(Icon::Star, 128), top, {x, y}, {side, side}));
    }
    stars->medal = MenuWidgets::Picture(complete.panel, "Medal", MenuArt::IconPicture(Icon::Medal, 128), top, {270, -120},
                                        {90, 90});
    MenuWidgets::Picture(complete.panel, "RollCoin", MenuArt::IconPicture(Icon::Coin, 96), top, {-120, -196}, {56, 56});
    auto* roll = complete.page->AddComponent<CoinRollUp>();
    roll->shown = Live(complete.panel, "CoinsRollText", "+0", 44, top, {30, -196}, {260, 60}, Palette::gold);
    // The four rows are 50 high and 54 apart, from -256 to -418, which leaves 4 units between
    // them. Another row would run towards the buttons, the upper line of which is centred 150
    // above the bottom.
    level->LevelsScoreText = ResultRow(complete.panel, "LevelsScoreText", "Score", -256, 620);
    level->LC_LevelRewardsText = ResultRow(complete.panel, "LC_LevelRewardsText", "Level reward", -310, 620);
    level->LC_CoinsText = ResultRow(complete.panel, "LC_CoinsText", "Coins earned", -364, 620);
    level->LC_TotalScoreText = ResultRow(complete.panel, "LC_TotalScoreText", "Balance", -418, 620);
    // The roll-up gets the "Coins earned" text as its source, so this line has to stay after the
    // row is made. The text it shows is a separate one, higher on the page.
    roll->source = level->LC_CoinsText;
    Button* doubled = MenuWidgets::BigButton(complete.panel, "GetDoubleCoinsBtn", "DOUBLE COINS", bottom, {70, 150}, {360, 80},
                                             Palette::purple, Icon::Video);
    Dispatching(doubled, level);
    doubled->onClick.Add([target] {
        if (target) target->DoubleCoinsButtonClicked();
    });
    level->DoubleCoinsBtn = doubled->gameObject;
    Button* moreGames = Dispatching(
        MenuWidgets::BigButton(complete.panel, "MoreGamesBtn", "GAMES", bottom, {-230, 150}, {190, 80}, Palette::orange, Icon::Games),
        level);
    // Captures nothing, because the call is static and needs no object to be alive.
    moreGames->onClick.Add([] { LCMoreGames::Toggle(); });
    Dispatching(MenuWidgets::BigButton(complete.panel, "HomeBtn", "HOME", bottom, {-240, 62}, {210, 80}, Palette::red, Icon::Home),
                level);
    Dispatching(MenuWidgets::BigButton(complete.panel, "RetryBtn", "RETRY", bottom, {0, 62}, {210, 80}, Palette::orange,
                                       Icon::Retry),
                level);
    Dispatching(MenuWidgets::BigButton(complete.panel, "NextBtn", "NEXT", bottom, {240, 62}, {210, 80}, Palette::play, Icon::Play),
                level)->mainButton = true;
    level->LevelCompletePopup = complete.page;

    // Fail: the balance and the ways out.
    Page fail = MakePage(root, "LevelFailPopup", {620, 440}, "LEVEL FAILED", Palette::red);
    MenuWidgets::Label(fail.panel, "FailText", "This haul is over. Try again!", 30, top, {0, -122}, {560, 44});
    level->LF_TotalScoreText = CoinLine(fail.panel, "LF_TotalScoreText", -200);
    Dispatching(MenuWidgets::BigButton(fail.panel, "HomeBtn", "HOME", bottom, {-125, 72}, {220, 88}, Palette::red, Icon::Home),
                level);
    Dispatching(MenuWidgets::BigButton(fail.panel, "RetryBtn", "RETRY", bottom, {125, 72}, {220, 88}, Palette::play, Icon::Retry),
                level)->mainButton = true;
    level->LevelFailPopup = fail.page;
    // Behind the fail page the view circles the truck on the touch camera rig.
    GameObject* pivot = scene.CreateObject("FailCameraPivot");
    GameObject* rig = scene.CreateObject("FailCameraRig", pivot->transform);
    rig->transform->SetLocalEulerAngles({25, 0, 0});
    rig->AddComponent<CameraTouchMovementControl>()->LevelFailRoateCam = true;
    GameObject* failView = scene.CreateObject("FailCamera", rig->transform);
    failView->transform->SetLocalPosition({0, 0, -16});
    failView->AddComponent<Camera>()->farClipPlane = 600;
    pivot->SetActive(false);
    // The component lives on the fail page and holds the pivot, which ties the circling view to
    // that page. The pivot starts inactive, so its camera does not compete with the chase camera
    // during the drive.
    fail.page->AddComponent<FailPageCamera>()->pivot = pivot;

    // All pages are hidden together, after the last one has been wired; a new page must be added
    // to this list or it will cover the level from the start.
    for (auto& page : {pause.page, resume.page, complete.page, fail.page}) page->SetActive(false);
    return complete.panel;
}

// ---- tutorial overlay ---------------------------------------------------------------------

void BuildTutorial(Scene& scene, GameManager* level) {
    // Above the driving screen, under the pages: a page opened during the tutorial takes the touches.
    GameObject* canvas = ui::MakeCanvas(scene, "TutorialCanvas", 15);
    // The overlay takes no touches itself: the level goes on under it and its controls stay usable.
    Image* overlay = ui::MakeFullScreen(canvas->transform, "TutorialObj", {0, 0, 0, 0.25f});
    overlay->raycastTarget = false;
    auto* tutorial = overlay->gameObject->AddComponent<TutorialScript>();

    // One arrow beside each control, in the order of the steps, and the control's picture on the card.
    struct Mark {
        Vec2 anchor, position;
        Pointing pointing;
        Icon picture;
    };
    // The entries follow the order of the tutorial's steps, since arrow and picture are found by
    // index. An entry too many does not compile, but one too few does and leaves a default mark at
    // the end. The first arrow, at x 195, points between the steering buttons at 110 and 280; the
    // pause arrow ends 20 units short of its button.
    const Mark marks[TutorialScript::stepCount] = {
        {bottomLeft, {195, 245}, Pointing::Down, Icon::Right},          // steer
        {bottomRight, {-110, 290}, Pointing::Down, Icon::Accelerator},  // accelerate
        {bottomRight, {-300, 245}, Pointing::Down, Icon::BrakePedal},   // brake
        {top, {0, -150}, Pointing::Up, Icon::Clock},                    // time left
        {topRight, {-185, -62}, Pointing::Right, Icon::Pause},          // pause
        {topRight, {-185, -176}, Pointing::Right, Icon::Camera},        // camera view
    };
    // Low between the steering and the pedals, so the road ahead stays in view.
    Image* card = MenuWidgets::Card(overlay->transform, "TutorialCard", bottom, {0, 118}, {520, 200});
    auto* cardPicture = card->gameObject->AddComponent<TutorialCardPicture>();
    Image* well = ui::MakePanel(card->transform, "PictureWell", left, {82, 8}, {124, 124}, Palette::white);
    well->sprite = MenuArt::ButtonFace(124, 124, Palette::blue);
    well->raycastTarget = false;
    cardPicture->picture = MenuWidgets::Picture(well->transform, "ControlPicture", nullptr, centre, {0, 2}, {88, 88});
    // One pass fills both lists, so arrow i and picture i belong to the same step. Every arrow
    // starts hidden, which leaves it to the tutorial to show the right one.
    for (int i = 0; i < TutorialScript::stepCount; ++i) {
        Image* arrow = ui::MakePanel(overlay->transform, "Arrow" + std::to_string(i), marks[i].anchor, marks[i].position,
                                     {90, 90}, {1, 1, 1, 1});
        arrow->sprite = Arrow(marks[i].pointing);
        arrow->raycastTarget = false;
        arrow->gameObject->SetActive(false);
        tutorial->Arrows.push_back(arrow->gameObject);
        cardPicture->pictures.push_back(MenuArt::IconPicture(marks[i].picture, 128));
    }
    // The picture was created without a texture and gets the first step's here, after the loop;
    // before it the list would still be empty.
    cardPicture->picture->sprite = cardPicture->pictures[0];

    tutorial->_Tutorialtext = Live(card->transform, "TutorialText", "", 30, top, {70, -56}, {360, 80});
    Button* ok = MenuWidgets::BigButton(card->transform, "OK", "OK", bottom, {70, 52}, {200, 72}, Palette::play, Icon::Check);
    ok->mainButton = true;
    Ref<TutorialScript> steps(tutorial);
    // This press goes to the tutorial and not to the level's dispatcher, with a fixed word in
    // place of the object's name.
    ok->onClick.Add([steps] {
        if (steps) steps->Onbuttonclick("OK");
    });
    Image* hand = ui::MakePanel(ok->transform, "TapHand", {1, 0}, {30, 20}, {64, 64}, {1, 1, 1, 1});
    // The hand lies over the corner of the OK button, so it must let touches through or it would
    // take presses meant for the button.
    hand->raycastTarget = false;
    auto* tap = hand->gameObject->AddComponent<TapTutorial>();
    // Two frames, without and with the tap ring; the hand starts on the plain one, so it has a
    // picture before the first change.
    tap->TEX_HAND = {Hand(false), Hand(true)};
    hand->sprite = tap->TEX_HAND[0];

    level->TutorialObj = overlay->gameObject;
}

}  // namespace

// ---- the scene builder --------------------------------------------------------------------

SceneBuild BuildPlayareaScene(Scene& scene) {
    // Runs first because it resets the render settings and installs the fail-zone hook, both of
    // which must be ready before the level content is asked for.
    World world = BuildWorld(scene);
    co_yield 0.2f;

    LevelContent content = CurrentLevelContent();
    GameObject* session = scene.CreateObject("GameManager");
    auto* level = session->AddComponent<GameManager>();
    // The lists are moved out of the content, so from here on they must be read from the manager
    // and not from the local variable.
    level->Levels = std::move(content.levels);
    level->playerCars = std::move(content.trucks);
    level->GoodsObj = std::move(content.cargo);
    level->Themes = std::move(content.themes);
    level->LevelTime = std::move(content.levelTime);
    level->ScoreArray = scoreTable;
    level->light = world.sun;
    level->rain = world.rain;
    level->snow = world.snow;
    level->RccCamera = world.chaseRig;
    co_yield 0.4f;

    DrivingScreen screen = BuildDrivingScreen(scene, level);
    level->TimerText = screen.timer;
    level->Cockpit = screen.cockpit;
    // Has to be set before BuildLevelAids, which adds the drag wheel only when the level already
    // knows its driving controls.
    level->DriveControls = screen.drive;
    co_yield 0.6f;

    // Takes the time budgets from the manager, because the content's own list was moved away
    // above. The returned panel then receives the time rows and the badge.
    Transform* completePanel = BuildPages(scene, level, level->LevelTime);
    BuildLevelAids(scene, level, completePanel);
    co_yield 0.8f;

    BuildTutorial(scene, level);
    // The probe is created only when a measurement is still needed, so other runs carry no extra
    // object. It comes last, when the scene it would measure has been built.
    if (QualitySetting::NeedsMeasure()) scene.CreateObject("QualityProbe")->AddComponent<QualityProbe>();
}

}  // namespace game
