/*
 * Builds the main menu scene: a camera, a page handler, the menu page and the settings page over
 * it. The builders store pages and changing widgets in the handler's fields and bind buttons so
 * that a press reaches the handler as the button object's name. Those names are therefore part of
 * the behaviour, not just labels. The settings rows work differently: they act on the player
 * settings and the picture quality without the handler. The engagement actions are added last,
 * when the buttons they attach to exist.
 */
#include "game/scenes/MenuScene.h"

#include <cctype>
#include <string>
#include <vector>

#include "engine/audio/AudioListener.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSettings.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "game/menus/MenuPageHandler.h"
#include "game/menus/MenuWidgets.h"
#include "game/aids/MenuTune.h"
#include "game/scenes/EngagementScenes.h"
#include "game/aids/PlayerSettings.h"
#include "game/scenes/SettingsRows.h"
#include "game/scenes/UiKit.h"
#include "game/session/QualitySetting.h"

using namespace engine;

namespace game {

namespace {

using namespace ui::anchor;

using Icon = MenuArt::Icon;
using Palette = MenuWidgets::Palette;
// A constant pointer to the shared page maker, which lets the builders below call it by its short
// name.
constexpr auto Page = &MenuWidgets::Page;

/// The dispatcher hears the button's own name, as the scene set it.
void Bind(Button* button, MenuPageHandler* handler) {
    // The handler is held through a checked reference, so a press after it is gone does nothing.
    // The object is a plain pointer, which is enough because the button sits on it. Its name is
    // read at the press, so renaming the object also changes the message.
    Ref<MenuPageHandler> page = handler;
    GameObject* object = button->gameObject;
    button->onClick.Add([page, object] {
        if (page) page->OnButtonClicked(object->name);
    });
}

void BuildMenuPage(Transform* root, MenuPageHandler* handler) {
    GameObject* page = Page(root, "MenuPage");
    Transform* t = page->transform;
    handler->MenuPage = page;
    MenuWidgets::Label(t, "Title", "DINO HAUL", 120, top, {0, -150}, {1100, 150});
    MenuWidgets::Label(t, "Subtitle", "PREHISTORIC  TRUCK  TRANSPORT", 32, top, {0, -240}, {1000, 50}, true, Palette::gold);
    // Big enough at any text size; grown, they ran under the social panel at their left.
    for (const char* name : {"Title", "TitleShadow", "Subtitle", "SubtitleShadow"})
        if (Transform* label = t->Find(name))
            if (auto* text = label->gameObject->GetComponent<Text>()) text->fitSize = text->fontSize;
    handler->TotalCoinsText = MenuWidgets::CoinBadge(t, "CoinBadge", topRight, {-165, -62});
    Bind(MenuWidgets::RoundButton(t, "SettingBtn", Icon::Gear, topLeft, {72, -70}, 96, Palette::blue), handler);

    Button* play = MenuWidgets::BigButton(t, "PlayBtn", "PLAY", bottom, {0, 250}, {400, 124}, Palette::play, Icon::Play);
    play->mainButton = true;
    Bind(play, handler);
    struct Small {
        const char* name;
        Icon icon;
        const char* caption;
        Vec4 colour;
    };
    // The first field is the object name that the handler receives on a press, so changing it cuts
    // the button off from its action, while the caption can change freely.
    const Small row[] = {{"RateUsBtn", Icon::Star, "Rate Us", Palette::orange},
                         {"AchievementBtn", Icon::Trophy, "Awards", Palette::blue},
                         {"LeaderboardBtn", Icon::Podium, "Leaders", Palette::blue},
                         {"FreeGiftBtn", Icon::Gift, "Free Gift", Palette::purple},
                         {"MoreGameBtn", Icon::Games, "More Games", Palette::orange}};
    // Five buttons 150 apart are centred by starting two steps left: -300, -150, 0, 150, 300. A
    // sixth would need a start of -375.
    float x = -2 * 150;
    for (const Small& s : row) {
        Bind(MenuWidgets::RoundButton(t, s.name, s.icon, bottom, {x, 100}, 88, s.colour, s.caption), handler);
        x += 150;
    }
}

/// The picture quality: each press takes the next of low, medium and high, used at once and saved.
void AddQualityRow(Transform* card, float y) {
    // Laid out as the sound row above it: picture, label and control in the same columns.
    MenuWidgets::Picture(card, "QualityIcon", MenuArt::IconPicture(Icon::Camera, 96), top, {-250, y}, {56, 56});
    MenuWidgets::Label(card, "QualityLabel", "Quality", 32, top, {-150, y}, {250, 56});
    // Reads the current quality on each call, so the same function gives the first caption and
    // every later one.
    auto word = [] {
        std::string name = QualityName(RenderSettings::quality);
        // The step through unsigned char matters: toupper is undefined for a negative char.
        for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return name;
    };
    Button* button = MenuWidgets::BigButton(card, "QualityBtn", word(), top, {140, y}, {230, 64}, Palette::blue);
    // A caption can consist of several texts, such as the words and their drop shadow, so all of
    // them are kept and rewritten; changing just one would leave the old word showing behind the
    // new.
    std::vector<Ref<Text>> texts;
    for (Text* text : button->gameObject->GetComponentsInChildren<Text>(true)) texts.emplace_back(text);
    button->onClick.Add([texts, word] {
        // The choice must come first, because the captions are read back from the setting it
        // changes.
        QualitySetting::Choose(QualitySetting::Next(RenderSettings::quality));
        for (const Ref<Text>& text : texts)
            if (text) text->text = word();
    });
}

/// A column of the settings card: rows are placed from its top centre.
Transform* Column(Transform* card, const std::string& name, float x) {
    // Two columns of 560 at -295 and 295 leave a gap of 30 between them and 25 to each edge of the
    // 1200-wide card.
    GameObject* column = GameObject::Create(name, card);
    column->AddComponent<RectTransform>()->Place(centre, {x, 0}, {560, 640});
    return column->transform;
}

void BuildSettingsPage(Transform* root, MenuPageHandler* handler) {
    GameObject* page = Page(root, "SettingsPage");
    handler->SettingsPage = page;
    // The veil takes the touches, so the menu below cannot be pressed through it.
    auto* veil = page->AddComponent<Image>();
    veil->color = {0.02f, 0.03f, 0.08f, 0.6f};
    Image* card = MenuWidgets::Card(page->transform, "SettingsCard", centre, {0, 0}, {1200, 680});
    Transform* t = card->transform;
    MenuWidgets::Label(t, "Title", "SETTINGS", 54, top, {0, -50}, {600, 70});

    // Sound and picture on the left, driving and the screen on the right.
    constexpr float firstRow = -140, rowGap = 84;
    Transform* left = Column(t, "SoundColumn", -295);
    MenuWidgets::Picture(left, "SoundIcon", MenuArt::IconPicture(Icon::SoundOn, 96), top, {-250, firstRow}, {56, 56});
    MenuWidgets::Label(left, "SoundLabel", "Sound", 32, top, {-150, firstRow}, {250, 56});
    Button* on = MenuWidgets::BigButton(left, "SoundOnBtn", "ON", top, {140, firstRow}, {230, 70}, Palette::play, Icon::SoundOn);
    Button* off = MenuWidgets::BigButton(left, "SoundOFFBtn", "OFF", top, {140, firstRow}, {230, 70}, Palette::red, Icon::SoundOff);
    // The two buttons share one spot and only one may be active. The scene starts with ON showing
    // and gives both objects to the handler, which needs them to swap the pair.
    on->mainButton = off->mainButton = true;
    Bind(on, handler);
    Bind(off, handler);
    handler->SoundONBtn = on->gameObject;
    handler->SoundOFFBtn = off->gameObject;
    off->gameObject->SetActive(false);
    // Rows step down by 84 from -140: volume at -224, -308 and -392, quality at -476. The right
    // column uses the same steps, so its rows line up with these.
    AddVolumeRow(left, PlayerSettings::masterVolume, "Master", firstRow - rowGap);
    AddVolumeRow(left, PlayerSettings::musicVolume, "Music", firstRow - 2 * rowGap);
    AddVolumeRow(left, PlayerSettings::effectsVolume, "Effects", firstRow - 3 * rowGap);
    AddQualityRow(left, firstRow - 4 * rowGap);

    Transform* right = Column(t, "DrivingColumn", 295);
    AddChoiceRow(right, PlayerSettings::steering, "Steering", firstRow);
    AddChoiceRow(right, PlayerSettings::cameraView, "Camera", firstRow - rowGap);
    AddSwitchRow(right, PlayerSettings::ghost, "Ghost", firstRow - 2 * rowGap);
    AddChoiceRow(right, PlayerSettings::textSize, "Text size", firstRow - 3 * rowGap);
    AddSwitchRow(right, PlayerSettings::fullScreen, "Full screen", firstRow - 4 * rowGap);

    Bind(MenuWidgets::BigButton(t, "MoreGamesBtn", "MORE GAMES", bottom, {-370, 62}, {270, 80}, Palette::orange, Icon::Games),
         handler);
    Bind(MenuWidgets::BigButton(t, "HomeBtn", "HOME", bottom, {0, 62}, {300, 88}, Palette::blue, Icon::Home), handler);
    Bind(MenuWidgets::BigButton(t, "Settings_ShareBtn", "SHARE", bottom, {370, 62}, {270, 80}, Palette::purple, Icon::Share),
         handler);
    // Hidden only once it is complete; the handler keeps the page object and can show it later.
    page->SetActive(false);
}

}  // namespace

SceneBuild BuildMenuScene(Scene& scene) {
    // The pages cover the whole screen; the camera only clears behind them.
    GameObject* camera = scene.CreateObject("Main Camera");
    camera->tag = "MainCamera";
    auto* view = camera->AddComponent<Camera>();
    view->clearFlags = ClearMode::Colour;
    view->backgroundColor = ui::Colors::background;
    camera->AddComponent<AudioListener>();
    AddMenuTune(*camera);
    // The handler has to exist before the pages, since their builders write into its fields and
    // bind buttons to it. Until the last yield is passed some of those fields are still unset.
    auto* handler = scene.CreateObject("MenuPageHandler")->AddComponent<MenuPageHandler>();
    co_yield 0.2f;

    GameObject* canvas = ui::MakeCanvas(scene, "Canvas", 0);
    MenuWidgets::Backdrop(canvas->transform, "Backdrop", 0);
    co_yield 0.5f;
    BuildMenuPage(canvas->transform, handler);
    co_yield 0.8f;
    BuildSettingsPage(canvas->transform, handler);
    // Finds its buttons by name below the canvas, so it must follow both page builders; called
    // earlier, it would miss the share button on the settings page.
    WireEngagementButtons(canvas->transform);
    // Depends on MenuPage, which BuildMenuPage sets; before that call there is no page to build
    // on.
    BuildSocialPanel(handler->MenuPage->transform);
}

}  // namespace game
