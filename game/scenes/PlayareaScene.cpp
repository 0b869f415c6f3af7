// Sections: pictures drawn for the interface · world (light, weather, chase camera) · the level
// session · driving screen · pages · tutorial overlay · the scene builder.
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
#include "engine/ui/Widgets.h"
#include "game/content/LevelBuilder.h"
#include "game/level/GameManager.h"
#include "game/level/LevelContent.h"
#include "game/level/LevelFailScript.h"
#include "game/level/TapTutorial.h"
#include "game/level/TutorialScript.h"
#include "game/menus/LevelSelectionHandler.h"
#include "game/scenes/LevelAidsBuilder.h"
#include "game/scenes/UiKit.h"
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


// The driving pads: dark glass, so they show on snow as well as on grass and road.
const Vec4 pad{0.08f, 0.1f, 0.13f, 0.45f};
const Vec4 danger{0.85f, 0.25f, 0.2f, 1};
const Vec4 quiet{0.35f, 0.38f, 0.45f, 1};
const Vec4 gold{0.98f, 0.72f, 0.16f, 1};
const Vec4 ink{0.1f, 0.1f, 0.12f, 1};

/// Scores a completed level may draw, coins.
const std::vector<int> scoreTable{400, 600, 800, 1000, 1200, 1500};

// ---- pictures drawn for the interface -------------------------------------------------------

/// A picture drawn by a rule over the square -1..1 (y downwards), with soft edges.
std::shared_ptr<Texture> Drawn(int size, const std::function<float(float x, float y)>& coverage, Vec4 colour) {
    Bitmap image(size, size);
    for (int py = 0; py < size; ++py)
        for (int px = 0; px < size; ++px) {
            float x = (px + 0.5f) / size * 2 - 1, y = (py + 0.5f) / size * 2 - 1;
            image.Set(px, py, {colour.r, colour.g, colour.b, colour.a * Math::Clamp01(coverage(x, y))});
        }
    auto texture = std::make_shared<Texture>(std::move(image));
    texture->SetWrap(TextureWrap::Clamp);
    texture->SetFilter(TextureFilter::Linear);
    return texture;
}

float Edge(float distanceInside) { return Math::Clamp01(distanceInside * 24 + 0.5f); }

std::shared_ptr<Texture> Disc() {
    static auto disc = Drawn(128, [](float x, float y) { return Edge(1 - std::hypot(x, y)); }, {1, 1, 1, 1});
    return disc;
}

enum class Pointing { Down, Up, Left, Right };

/// A fat arrow: a triangular head and a shaft.
std::shared_ptr<Texture> Arrow(Pointing pointing) {
    auto shape = [pointing](float x, float y) {
        float u = x, v = y;  // v grows towards the tip
        switch (pointing) {
            case Pointing::Down: break;
            case Pointing::Up: v = -y; break;
            case Pointing::Right: u = y; v = x; break;
            case Pointing::Left: u = y; v = -x; break;
        }
        float head = std::min(v - 0.05f, (0.95f - v) * 0.85f - std::abs(u));
        float shaft = std::min({v + 0.9f, 0.1f - v, 0.24f - std::abs(u)});
        return Edge(std::max(head, shaft));
    };
    return Drawn(64, shape, gold);
}

/// The tapping hand's two pictures: a fingertip, and the same fingertip with a tap ring.
std::shared_ptr<Texture> Hand(bool tapping) {
    auto shape = [tapping](float x, float y) {
        float tip = 0.34f - std::hypot(x, y + 0.3f);
        float finger = std::min(0.34f - std::abs(x), y + 0.3f);
        finger = std::min(finger, 0.95f - y);
        float fill = std::max(tip, finger);
        if (tapping) fill = std::max(fill, 0.06f - std::abs(std::hypot(x, y + 0.3f) - 0.62f));
        return Edge(fill);
    };
    return Drawn(96, shape, {1, 1, 1, 0.95f});
}

// ---- world --------------------------------------------------------------------------------

struct World {
    Light* sun = nullptr;
    GameObject* rain = nullptr;
    GameObject* snow = nullptr;
    GameObject* chaseRig = nullptr;
};

World BuildWorld(Scene& scene) {
    RenderSettings::Reset();
    RenderSettings::fogStartDistance = 30;
    RenderSettings::fogEndDistance = 220;
    // Open-air light from the whole sky: what faces away from the sun is shaded, not black.
    RenderSettings::ambientLight = {0.36f, 0.38f, 0.42f, 1};
    Sky sky;
    sky.top = {0.16f, 0.36f, 0.74f};
    sky.horizon = {0.68f, 0.82f, 0.96f};
    RenderSettings::skybox = Material::Skybox(sky, "LevelSky");
    // The level's ground becomes its fail zone, whichever content builds it.
    LevelBuilder::makeFailZone = [](GameObject& ground) {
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
    world.chaseRig->tag = "MainCamera";
    auto* camera = world.chaseRig->AddComponent<Camera>();
    camera->farClipPlane = 600;
    world.chaseRig->AddComponent<vehicle::ChaseCamera>();
    world.chaseRig->AddComponent<AudioListener>();
    world.chaseRig->SetActive(false);
    return world;
}

// ---- interface helpers --------------------------------------------------------------------

/// A button whose presses go to the level's dispatcher under its own name, with the press motion.
Button* Dispatching(Button* button, GameManager* level) {
    Ref<GameManager> target(level);
    std::string name = button->gameObject->name;
    button->onClick.Add([target, name] {
        if (target) target->ButtonClickEvents(name);
    });
    button->gameObject->AddComponent<ButtonAnimation>();
    return button;
}

Text* Label(Transform* parent, const std::string& name, const std::string& text, int size, Vec2 anchor, Vec2 position,
            Vec2 box, TextAnchor alignment = TextAnchor::MiddleCenter, Vec4 colour = ui::Colors::text) {
    Text* label = ui::MakeText(parent, name, text, size, anchor, position, box);
    label->alignment = alignment;
    label->color = colour;
    return label;
}

/// A modal page: a dim backdrop over everything and its "PopUp" panel, which slides in.
struct Page {
    GameObject* page;
    Transform* panel;
};

Page MakePage(Transform* parent, const std::string& name, Vec2 size, const std::string& title, Vec4 titleColour) {
    Image* backdrop = ui::MakeFullScreen(parent, name, ui::Colors::dim);
    Image* panel = ui::MakePanel(backdrop->transform, "PopUp", centre, {0, 0}, size, ui::Colors::panel);
    Image* band = ui::MakePanel(panel->transform, "TitleBand", top, {0, -44}, {size.x, 88}, titleColour);
    band->raycastTarget = false;
    Label(band->transform, "Title", title, 46, centre, {0, 0}, {size.x - 40, 80})->bold = true;
    return {backdrop->gameObject, panel->transform};
}

/// A line "name ...... value" on a result page; returns the value text.
Text* ResultRow(Transform* panel, const std::string& name, const std::string& caption, float y, float width) {
    Image* row = ui::MakePanel(panel, name + "Row", top, {0, y}, {width, 54}, {1, 1, 1, 0.06f});
    row->raycastTarget = false;
    Label(row->transform, "Caption", caption, 30, {0, 0.5f}, {width * 0.3f, 0}, {width * 0.5f, 50}, TextAnchor::MiddleLeft);
    return Label(row->transform, name, "0", 32, {1, 0.5f}, {-width * 0.25f, 0}, {width * 0.4f, 50}, TextAnchor::MiddleRight,
                 gold);
}

/// "Coins", a coin and the balance, centred on a page at `y` from its top; returns the balance text.
Text* CoinLine(Transform* panel, const std::string& name, float y) {
    Label(panel, "CoinsCaption", "Coins", 28, top, {-110, y}, {200, 44}, TextAnchor::MiddleRight);
    Image* coin = ui::MakePanel(panel, "Coin", top, {25, y}, {34, 34}, gold);
    coin->sprite = Disc();
    coin->raycastTarget = false;
    return Label(panel, name, "0", 34, top, {172, y}, {240, 44}, TextAnchor::MiddleLeft, gold);
}

// ---- driving screen -----------------------------------------------------------------------

struct DrivingScreen {
    Text* timer = nullptr;
    Button* pause = nullptr;
    Button* camera = nullptr;
    vehicle::TouchDriveControls* drive = nullptr;
    GameObject* cockpit = nullptr;
};

DrivingScreen BuildDrivingScreen(Scene& scene, GameManager* level) {
    DrivingScreen screen;
    GameObject* hud = ui::MakeCanvas(scene, "HudCanvas", 0);

    // The driver's view: windscreen pillars and a dashboard, drawn under the controls.
    Image* cockpit = ui::MakeFullScreen(hud->transform, "Cockpit", {0, 0, 0, 0});
    cockpit->raycastTarget = false;
    for (auto [name, anchor, position, size] :
         {std::tuple{"Roof", top, Vec2(0, -30), Vec2(1400, 60)}, std::tuple{"Dashboard", bottom, Vec2(0, 70), Vec2(1400, 140)},
          std::tuple{"PillarLeft", Vec2(0, 0.5f), Vec2(30, 0), Vec2(60, 720)},
          std::tuple{"PillarRight", Vec2(1, 0.5f), Vec2(-30, 0), Vec2(60, 720)}})
        ui::MakePanel(cockpit->transform, name, anchor, position, size, {0.08f, 0.08f, 0.09f, 0.92f})->raycastTarget = false;
    Image* gauge = ui::MakePanel(cockpit->transform, "Gauge", bottom, {0, 95}, {150, 150}, {0.2f, 0.22f, 0.25f, 1});
    gauge->sprite = Disc();
    gauge->raycastTarget = false;
    // The windscreen: a drag across it looks around; the controls above it still take their touches.
    Image* windscreen = ui::MakePanel(cockpit->transform, "LookArea", centre, {0, 40}, {1160, 440}, {0, 0, 0, 0});
    windscreen->gameObject->AddComponent<LookAroundArea>();
    screen.cockpit = cockpit->gameObject;
    screen.cockpit->SetActive(false);

    // The level and the time left, top centre.
    int number = std::max(1, LevelSelectionHandler::LevelToLoad);
    Image* levelTag = ui::MakePanel(hud->transform, "LevelTag", {0, 1}, {110, -50}, {180, 60}, ui::Colors::panel);
    levelTag->raycastTarget = false;
    Label(levelTag->transform, "LevelText", "Level " + std::to_string(number), 30, centre, {0, 0}, {170, 56})->bold = true;
    Image* timerBack = ui::MakePanel(hud->transform, "TimerPanel", top, {0, -50}, {220, 72}, ui::Colors::panel);
    timerBack->raycastTarget = false;
    screen.timer = Label(timerBack->transform, "TimerText", "00:00", 44, centre, {0, 0}, {210, 66});
    screen.timer->bold = true;

    screen.pause = Dispatching(ui::MakeButton(hud->transform, "PauseBtn", "II", topRight, {-70, -60}, {96, 96}, quiet), level);
    screen.camera = ui::MakeButton(hud->transform, "CameraBtn", "View", topRight, {-70, -170}, {96, 96}, quiet);
    // The arrows and Space drive here; the keys and gamepad reach these two by their own buttons.
    screen.pause->navigable = screen.camera->navigable = false;
    screen.camera->gameObject->AddComponent<ButtonAnimation>();
    Ref<GameManager> target(level);
    screen.camera->onClick.Add([target] {
        if (target) target->CameraButtonClicked();
    });

    // Steer at the bottom left, brake and accelerate at the bottom right, as on a phone.
    GameObject* canvas = ui::MakeCanvas(scene, "DriveCanvas", 5);
    screen.drive = canvas->AddComponent<vehicle::TouchDriveControls>();
    Image* panel = ui::MakeFullScreen(canvas->transform, "DriveControls", {0, 0, 0, 0});
    panel->raycastTarget = false;
    screen.drive->steerLeft = ui::MakeButton(panel->transform, "SteerLeftBtn", "<", bottomLeft, {110, 110}, {150, 150}, pad);
    screen.drive->steerRight = ui::MakeButton(panel->transform, "SteerRightBtn", ">", bottomLeft, {290, 110}, {150, 150}, pad);
    screen.drive->brake = ui::MakeButton(panel->transform, "BrakeBtn", "Brake", bottomRight, {-290, 100}, {150, 130}, pad);
    screen.drive->accelerate = ui::MakeButton(panel->transform, "AccelerateBtn", "Go", bottomRight, {-110, 120}, {150, 170}, pad);
    screen.drive->panel = panel->gameObject;
    return screen;
}

// ---- pages --------------------------------------------------------------------------------

/// Returns the complete page's panel.
Transform* BuildPages(Scene& scene, GameManager* level) {
    GameObject* canvas = ui::MakeCanvas(scene, "PagesCanvas", 20);
    Transform* root = canvas->transform;

    // Pause: the balance and the ways on.
    Page pause = MakePage(root, "PausePopup", {560, 420}, "Paused", quiet);
    level->Pause_TotalScoreText = CoinLine(pause.panel, "Pause_TotalScoreText", -130);
    Dispatching(ui::MakeButton(pause.panel, "ResumeBtn", "Resume", top, {0, -215}, {380, 90}), level)->mainButton = true;
    Dispatching(ui::MakeButton(pause.panel, "RetryBtn_Pause", "Retry", bottom, {-100, 65}, {180, 80}, quiet), level);
    Dispatching(ui::MakeButton(pause.panel, "HomeBtn", "Home", bottom, {100, 65}, {180, 80}, quiet), level);
    level->PausePopup = pause.page;

    // Resume: the continue offer with its countdown ring.
    Page resume = MakePage(root, "WatchVideoPopup", {600, 540}, "Continue?", danger);
    level->ResumeReasonText = Label(resume.panel, "ReasonText", "Cargo lost!", 36, top, {0, -130}, {560, 50});
    Label(resume.panel, "OfferText", "Watch a video to keep driving", 26, top, {0, -175}, {560, 40});
    Image* ringBack = ui::MakePanel(resume.panel, "CountdownBack", centre, {0, -5}, {140, 140}, {0, 0, 0, 0.45f});
    ringBack->sprite = Disc();
    Image* ring = ui::MakePanel(ringBack->transform, "Resumefillimg", centre, {0, 0}, {140, 140}, gold);
    ring->sprite = Disc();
    ring->type = Image::Type::Filled;
    ring->fillMethod = Image::FillMethod::Radial360;
    ring->fillOrigin = 2;
    ring->fillClockwise = false;
    Image* hole = ui::MakePanel(ringBack->transform, "CountdownFace", centre, {0, 0}, {104, 104}, ui::Colors::panel);
    hole->sprite = Disc();
    level->ResumeCountText = Label(hole->transform, "ResumeCountText", "5", 54, centre, {0, 0}, {100, 80});
    level->ResumeCountText->bold = true;
    level->Resumefillimg = ring;
    Button* watch = ui::MakeButton(resume.panel, "WatchVideoBtn", "Watch video", bottom, {0, 130}, {380, 90}, gold);
    watch->gameObject->GetComponentInChildren<Text>(true)->color = ink;
    Dispatching(watch, level)->mainButton = true;
    Ref<GameManager> target(level);
    watch->onClick.Add([target] {
        if (target) target->Watchvideobuttonclicked();
    });
    Dispatching(ui::MakeButton(resume.panel, "CloseBtn", "No thanks", bottom, {0, 50}, {220, 56}, quiet), level);
    level->WatchVideoPopup = resume.page;

    // Complete: what the level paid and the balance.
    Page complete = MakePage(root, "LevelCompletePopup", {720, 600}, "Level Complete!", ui::Colors::button);
    level->LevelsScoreText = ResultRow(complete.panel, "LevelsScoreText", "Score", -130, 600);
    level->LC_LevelRewardsText = ResultRow(complete.panel, "LC_LevelRewardsText", "Level reward", -192, 600);
    level->LC_CoinsText = ResultRow(complete.panel, "LC_CoinsText", "Coins earned", -254, 600);
    level->LC_TotalScoreText = ResultRow(complete.panel, "LC_TotalScoreText", "Balance", -316, 600);
    Button* doubled = ui::MakeButton(complete.panel, "GetDoubleCoinsBtn", "Double coins", bottom, {0, 160}, {380, 80}, gold);
    doubled->gameObject->GetComponentInChildren<Text>(true)->color = ink;
    Dispatching(doubled, level);
    doubled->onClick.Add([target] {
        if (target) target->DoubleCoinsButtonClicked();
    });
    level->DoubleCoinsBtn = doubled->gameObject;
    Dispatching(ui::MakeButton(complete.panel, "HomeBtn", "Home", bottom, {-230, 65}, {190, 80}, quiet), level);
    Dispatching(ui::MakeButton(complete.panel, "RetryBtn", "Retry", bottom, {0, 65}, {190, 80}, quiet), level);
    Dispatching(ui::MakeButton(complete.panel, "NextBtn", "Next", bottom, {230, 65}, {190, 80}), level)->mainButton = true;
    level->LevelCompletePopup = complete.page;

    // Fail: the balance and the ways out.
    Page fail = MakePage(root, "LevelFailPopup", {600, 420}, "Level Failed", danger);
    Label(fail.panel, "FailText", "This haul is over. Try again!", 28, top, {0, -140}, {560, 44});
    level->LF_TotalScoreText = CoinLine(fail.panel, "LF_TotalScoreText", -200);
    Dispatching(ui::MakeButton(fail.panel, "HomeBtn", "Home", bottom, {-120, 70}, {200, 84}, quiet), level);
    Dispatching(ui::MakeButton(fail.panel, "RetryBtn", "Retry", bottom, {120, 70}, {200, 84}), level)->mainButton = true;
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
    fail.page->AddComponent<FailPageCamera>()->pivot = pivot;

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

    // One arrow beside each control, in the order of the steps.
    struct Mark {
        Vec2 anchor, position;
        Pointing pointing;
    };
    const Mark marks[TutorialScript::stepCount] = {
        {bottomLeft, {200, 250}, Pointing::Down},    // steer
        {bottomRight, {-110, 270}, Pointing::Down},  // accelerate
        {bottomRight, {-290, 230}, Pointing::Down},  // brake
        {top, {0, -150}, Pointing::Up},              // time left
        {topRight, {-180, -60}, Pointing::Right},    // pause
        {topRight, {-180, -170}, Pointing::Right},   // camera view
    };
    for (int i = 0; i < TutorialScript::stepCount; ++i) {
        Image* arrow = ui::MakePanel(overlay->transform, "Arrow" + std::to_string(i), marks[i].anchor, marks[i].position,
                                     {90, 90}, {1, 1, 1, 1});
        arrow->sprite = Arrow(marks[i].pointing);
        arrow->raycastTarget = false;
        arrow->gameObject->SetActive(false);
        tutorial->Arrows.push_back(arrow->gameObject);
    }

    // Low between the steering and the pedals, so the road ahead stays in view.
    Image* card = ui::MakePanel(overlay->transform, "TutorialCard", bottom, {0, 120}, {500, 190}, ui::Colors::panel);
    tutorial->_Tutorialtext = Label(card->transform, "TutorialText", "", 34, top, {0, -48}, {480, 60});
    tutorial->_Tutorialtext->bold = true;
    Button* ok = ui::MakeButton(card->transform, "OK", "OK", bottom, {0, 52}, {200, 72});
    ok->mainButton = true;
    ok->gameObject->AddComponent<ButtonAnimation>();
    Ref<TutorialScript> steps(tutorial);
    ok->onClick.Add([steps] {
        if (steps) steps->Onbuttonclick("OK");
    });
    Image* hand = ui::MakePanel(ok->transform, "TapHand", {1, 0}, {30, 20}, {64, 64}, {1, 1, 1, 1});
    hand->raycastTarget = false;
    auto* tap = hand->gameObject->AddComponent<TapTutorial>();
    tap->TEX_HAND = {Hand(false), Hand(true)};
    hand->sprite = tap->TEX_HAND[0];

    level->TutorialObj = overlay->gameObject;
}

}  // namespace

// ---- the scene builder --------------------------------------------------------------------

SceneBuild BuildPlayareaScene(Scene& scene) {
    World world = BuildWorld(scene);
    co_yield 0.2f;

    LevelContent content = CurrentLevelContent();
    GameObject* session = scene.CreateObject("GameManager");
    auto* level = session->AddComponent<GameManager>();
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
    level->DriveControls = screen.drive;
    co_yield 0.6f;

    Transform* completePanel = BuildPages(scene, level);
    BuildLevelAids(scene, completePanel);
    co_yield 0.8f;

    BuildTutorial(scene, level);
}

}  // namespace game
