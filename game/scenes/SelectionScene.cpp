// Sections: the showroom (camera, light, turntable, trucks) · the vehicle page · the level page ·
// the store page · the builder.
#include "game/scenes/SelectionScene.h"

#include <memory>
#include <string>

#include "engine/audio/AudioListener.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Texture.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiFocus.h"
#include "engine/ui/Widgets.h"
#include "game/aids/BestTimeLabel.h"
#include "game/aids/MenuTune.h"
#include "game/menus/CarSelectionHandler.h"
#include "game/menus/LevelSelectionHandler.h"
#include "game/menus/MenuWidgets.h"
#include "game/menus/OfferPulse.h"
#include "game/menus/ShareOfferSwitch.h"
#include "game/menus/StoreHandler.h"
#include "game/menus/TruckLineup.h"
#include "game/menus/TruckNameplate.h"
#include "game/menus/SwipeArea.h"
#include "game/menus/Turntable.h"
#include "game/world/cameras/CameraRotate.h"
#include "game/world/cameras/InputManager.h"
#include "game/world/cameras/cameraControl.h"
#include "game/scenes/EngagementScenes.h"
#include "game/scenes/UiKit.h"

using namespace engine;

namespace game {

namespace {

using namespace ui::anchor;

using Icon = MenuArt::Icon;
using Palette = MenuWidgets::Palette;
constexpr auto Page = &MenuWidgets::Page;

/// Binds a button to a call that hears the button's own name, as the scene set it.
template <typename Handler, typename Call>
void Bind(Button* button, Handler* handler, Call call) {
    // The handler is kept as a Ref and asked for again at each click, so a click that finds no
    // handler does nothing. The name is read from the object at click time too, not copied here,
    // so the call hears whatever the button is called at that moment.
    Ref<Handler> page = handler;
    GameObject* object = button->gameObject;
    button->onClick.Add([page, object, call] {
        if (Handler* h = page.Get()) call(*h, object->name);
    });
}

// The overloads differ in the page type alone, so the compiler picks the right one from the
// handler passed in. The button's object name is the message OnButtonClick receives, which makes
// the names given below part of the behaviour: renaming a button changes what its page hears.
void ToDispatcher(Button* button, CarSelectionHandler* h) {
    Bind(button, h, [](CarSelectionHandler& page, const std::string& name) { page.OnButtonClick(name); });
}
void ToDispatcher(Button* button, LevelSelectionHandler* h) {
    Bind(button, h, [](LevelSelectionHandler& page, const std::string& name) { page.OnButtonClick(name); });
}
void ToDispatcher(Button* button, StoreHandler* h) {
    Bind(button, h, [](StoreHandler& page, const std::string& name) { page.OnButtonClick(name); });
}

/// A coin amount with a caption over it ("PRICE", "YOUR COINS"); returns the amount's text.
Text* AmountTag(Transform* parent, const std::string& name, const std::string& caption, Vec2 position) {
    // Caption and badge are children of the tag, so hiding the tag or its parent takes both along.
    // The caller gets just the amount's text, to be filled in later.
    GameObject* tag = GameObject::Create(name, parent);
    tag->AddComponent<RectTransform>()->Place(bottom, position, {290, 100});
    MenuWidgets::Label(tag->transform, "Caption", caption, 22, top, {0, -12}, {290, 30}, true, Palette::gold);
    return MenuWidgets::CoinBadge(tag->transform, "Badge", bottom, {0, 32}, 270);
}

// ---- the showroom ----

void BuildShowroom(Scene& scene) {
    // The reset has to come before the values below are set, or it would undo them.
    RenderSettings::Reset();
    Sky sky;
    sky.top = {0.16f, 0.38f, 0.78f};
    sky.horizon = {0.72f, 0.86f, 0.98f};
    RenderSettings::skybox = Material::Skybox(sky, "ShowroomSky");
    RenderSettings::ambientLight = {0.34f, 0.36f, 0.4f, 1};
    // The far lawn fades into the sky's horizon.
    RenderSettings::fog = true;
    // The same numbers as sky.horizon above. Change them together, or the lawn will end in a
    // visible band against the sky.
    RenderSettings::fogColor = {0.72f, 0.86f, 0.98f, 1};
    RenderSettings::fogStartDistance = 30;
    RenderSettings::fogEndDistance = 140;

    // The camera rides an orbit rig around the truck; an up or down drag on the vehicle page tilts
    // it. Across, the drag spins the trucks on their stand instead (the spinner on "Trucks").
    const Vec3 showPoint{0, 1.1f, 0};
    // Works out at (9.5, 2.3, 12.5), about 15.87 long and some 8 degrees above level. The rig
    // stands at showPoint and faces back along this line, so a child set 15.87 behind it lands on
    // (9.5, 3.4, 12.5) and looks at the truck.
    const Vec3 fromTruck = Vec3(9.5f, 3.4f, 12.5f) - showPoint;
    GameObject* rigObject = scene.CreateObject("CameraRig");
    rigObject->transform->SetLocalPosition(showPoint);
    rigObject->transform->SetLocalRotation(glm::quatLookAtLH(-glm::normalize(fromTruck), Vec3(0, 1, 0)));
    auto* rig = rigObject->AddComponent<cameraControl>();
    rig->target = showPoint;
    // No turn across from the rig: with a speed here, one sideways drag would move the camera and
    // the trucks at once.
    rig->xSpeed = 0;
    rig->ySpeed = 4;
    rig->minValueY = 2;
    rig->maxValueY = 40;
    GameObject* camera = scene.CreateObject("Main Camera", rigObject->transform);
    camera->tag = "MainCamera";
    // Straight back along the rig's own forward axis, with no rotation of its own. Turning the rig
    // therefore swings the camera round showPoint at a fixed distance.
    camera->transform->SetLocalPosition({0, 0, -glm::length(fromTruck)});
    auto* view = camera->AddComponent<Camera>();
    view->fieldOfView = 36;
    view->farClipPlane = 400;
    camera->AddComponent<AudioListener>();
    AddMenuTune(*camera);

    GameObject* sun = scene.CreateObject("Directional Light");
    sun->transform->SetLocalEulerAngles({48, -140, 0});
    auto* light = sun->AddComponent<Light>();
    light->intensity = 1.15f;

    auto grass = Material::Textured(Texture::Noise(64, 11, {0.27f, 0.5f, 0.2f, 1}, {0.36f, 0.62f, 0.26f, 1}), {60, 60});
    GameObject* ground = scene.CreateObject("Ground");
    ground->AddComponent<MeshRenderer>(std::make_shared<Mesh>(MeshBuilder::Plane(400, 400, 1, 1)), grass);
    GameObject* platform = scene.CreateObject("Turntable");
    // Half of the 0.3 height, so the platform rests on the ground and its top is at 0.3, the
    // height at which the trucks are placed. Change the thickness, this offset and the trucks'
    // height together.
    platform->transform->SetLocalPosition({0, 0.15f, 0});
    platform->AddComponent<MeshRenderer>(std::make_shared<Mesh>(MeshBuilder::Cylinder(5, 0.3f, 64)),
                                         Material::Coloured({0.55f, 0.57f, 0.6f, 1}));
    GameObject* rim = scene.CreateObject("TurntableRim");
    // Again half the height, here 0.24. The rim's top stays 0.06 below the platform's and its
    // radius is 0.3 larger, so it shows as a ring round the edge and the two top faces do not
    // flicker against each other.
    rim->transform->SetLocalPosition({0, 0.12f, 0});
    rim->AddComponent<MeshRenderer>(std::make_shared<Mesh>(MeshBuilder::Cylinder(5.3f, 0.24f, 64)),
                                    Material::Coloured({0.96f, 0.7f, 0.14f, 1}));
}

// ---- the vehicle page ----

void BuildVehiclePage(Scene& scene, Transform* root, CarSelectionHandler* handler, const std::vector<ShowroomTruck>& lineup) {
    // The trucks stand on the turntable; the scene being built is not the active one yet, so they
    // are made under an object of this scene.
    Transform* stand = scene.CreateObject("Trucks")->transform;
    // Flung by a drag across the page, the spin dies away over about a second.
    stand->gameObject->AddComponent<CameraRotate>()->_lerpRate = 0.06f;
    // Collected beside the handler's lists rather than read from the lineup later, because a truck
    // whose model gives no object is skipped.
    std::vector<std::string> names;
    for (size_t i = 0; i < lineup.size(); ++i) {
        GameObject* truck = Instantiate(lineup[i].model, {0, 0.3f, 0}, Math::Euler({0, -30, 0}), stand);
        if (!truck) continue;
        truck->name = "Truck" + std::to_string(i);
        truck->AddComponent<Turntable>();
        // The truck, its price and its name are added in the same pass, after the null check, so
        // one index fits all three lists. The number in the object's name is the lineup's index
        // instead: if the second model fails, "Truck2" sits at index 1.
        handler->carArray.push_back(truck);
        handler->CarPrice.push_back(lineup[i].price);
        names.push_back(lineup[i].name);
    }

    GameObject* page = Page(root, "CarSelectionPage");
    Transform* t = page->transform;
    handler->CarSelectionPage = page;
    // Reports the pointer's movement to the stand's spinner, only while this page is up.
    page->AddComponent<InputManager>();
    // Drawn first, so every control of the page lies above it.
    Image* swipe = ui::MakeFullScreen(t, "SwipeArea", {0, 0, 0, 0});
    swipe->gameObject->AddComponent<SwipeArea>();

    ToDispatcher(MenuWidgets::RoundButton(t, "BackBtn", Icon::Left, topLeft, {72, -70}, 96, Palette::red), handler);
    MenuWidgets::Label(t, "Title", "CHOOSE YOUR TRUCK", 54, top, {0, -62}, {900, 80});
    ToDispatcher(MenuWidgets::RoundButton(t, "StoreBtn", Icon::Cart, topRight, {-72, -70}, 96, Palette::orange), handler);

    auto* nameplate = page->AddComponent<TruckNameplate>();
    // The filtered list, not the lineup, so that the names keep step with carArray and CarPrice
    // when a truck was skipped.
    nameplate->names = names;
    MenuWidgets::Picture(t, "NamePlate", MenuArt::Panel(420, 96, 30, {0.05f, 0.06f, 0.1f, 0.7f}, {0.05f, 0.06f, 0.1f, 0.7f},
                                                        {1, 1, 1, 0.25f}),
                         top, {0, -160}, {420, 96});
    nameplate->nameText = MenuWidgets::Label(t, "TruckName", "", 44, top, {0, -146}, {400, 56}, false);
    nameplate->countText = MenuWidgets::Label(t, "TruckCount", "", 22, top, {0, -186}, {400, 30}, false, Palette::gold);

    Button* prev = MenuWidgets::RoundButton(t, "PrevBtn", Icon::Left, left, {90, 20}, 112, Palette::blue);
    Button* next = MenuWidgets::RoundButton(t, "NextBtn", Icon::Right, right, {-90, 20}, 112, Palette::blue);
    // The arrows call their methods directly and ignore the name, so unlike the buttons bound
    // through ToDispatcher they can be renamed without changing what they do.
    Bind(prev, handler, [](CarSelectionHandler& h, const std::string&) { h.PrevBtnClicked(); });
    Bind(next, handler, [](CarSelectionHandler& h, const std::string&) { h.NextBtnClicked(); });
    handler->PrevBtn = prev->gameObject;
    // Left and right browse the trucks, wherever the focus is on the page.
    auto* browse = page->AddComponent<FocusShortcuts>();
    browse->left = prev;
    browse->right = next;
    handler->NextBtn = next->gameObject;
    // As the page opens on the first truck; the page corrects them for a remembered one.
    prev->gameObject->SetActive(false);

    // The price of a locked truck sits beside the balance, over the buy button.
    GameObject* buyGroup = Page(t, "BuyGroup");
    // Made inside the buy group, so it comes and goes with the buy button.
    Text* price = AmountTag(buyGroup->transform, "PriceTag", "PRICE", {-170, 205});
    handler->CarPriceText = price->gameObject;
    Button* buy = MenuWidgets::BigButton(buyGroup->transform, "BuyBtn", "BUY", bottom, {0, 70}, {340, 100}, Palette::orange,
                                         Icon::Cart);
    buy->mainButton = true;
    ToDispatcher(buy, handler);
    // The field takes the whole group, not the button alone, so switching it also switches the
    // price tag. selectBtn below is filled in the same way.
    handler->buyBtn = buyGroup;
    // The balance hangs on the page itself, outside both groups, so it stays in view whether the
    // truck shown is locked or owned.
    handler->coinsText = AmountTag(t, "CoinsTag", "YOUR COINS", {170, 205});

    // An owned truck shows that it is owned where a locked one shows its price.
    GameObject* selectGroup = Page(t, "SelectGroup");
    GameObject* owned = GameObject::Create("OwnedTag", selectGroup->transform);
    // The same place and size as the price tag. The select button likewise takes the buy button's
    // place, so the two groups are meant to be shown one at a time.
    owned->AddComponent<RectTransform>()->Place(bottom, {-170, 205}, {290, 100});
    MenuWidgets::Label(owned->transform, "Caption", "IN YOUR GARAGE", 22, top, {0, -12}, {290, 30}, true, Palette::gold);
    MenuWidgets::Picture(owned->transform, "Badge", MenuArt::Panel(270, 64, 32, {0.16f, 0.45f, 0.14f, 0.9f},
                                                                    {0.1f, 0.32f, 0.08f, 0.9f}, Palette::panelBorder),
                         bottom, {0, 32}, {270, 64});
    MenuWidgets::Picture(owned->transform, "Check", MenuArt::IconPicture(Icon::Check, 96), bottom, {-90, 32}, {50, 50});
    MenuWidgets::Label(owned->transform, "Owned", "OWNED", 32, bottom, {24, 32}, {180, 64}, false);
    Button* select = MenuWidgets::BigButton(selectGroup->transform, "SelectBtn", "SELECT", bottom, {0, 70}, {340, 100},
                                            Palette::play, Icon::Check);
    select->mainButton = true;
    ToDispatcher(select, handler);
    handler->selectBtn = selectGroup;

    Button* share = MenuWidgets::BigButton(t, "ShareToUnlockCarBtn", "SHARE", bottom, {390, 70}, {250, 88}, Palette::purple,
                                           Icon::Share);
    MenuWidgets::Label(share->transform, "Offer", "UNLOCK FREE", 20, top, {0, 16}, {250, 26}, true, Palette::gold);
    ToDispatcher(share, handler);
    handler->ShareToUnlockBtn = share->gameObject;
    share->gameObject->SetActive(false);
    // The switch sits on the page and not on the button, because the button it looks after starts
    // out turned off.
    page->AddComponent<ShareOfferSwitch>()->offer = share->gameObject;
}

// ---- the level page ----

constexpr float iconWidth = 200, iconHeight = 250, iconGap = 30;
/// Room before the first icon and after the last. The row scrolls to "UnlockedLevels" / 15 of its
/// way; with this much room the newest unlocked level is always whole in the view.
constexpr float rowPadding = 180;
// With 15 levels the row is 3780 wide and can scroll 3780 - 1180 = 2600. At level 1 it scrolls
// 173, and the icon's left edge at 180 is still 7 inside the view; at level 15 it scrolls 2600,
// and the icon spans 800 to 1000 of the view. A padding under about 173 would cut the first icon,
// so check this sum when changing any of these sizes.
constexpr float viewWidth = 1180;

// The upper bounds are inclusive: 5 still has the first colour, 6 to 10 the second, and 11 onwards
// the third, however many levels there are.
Vec4 LevelColour(int level) {
    if (level <= 5) return Palette::play;
    if (level <= 10) return Palette::orange;
    return Palette::red;
}

// Call this in rising order of level, starting at 1: the icon and its lock are appended to the
// handler's two lists, so level n is found at index n - 1 in both.
void BuildLevelIcon(Transform* row, LevelSelectionHandler* handler, int level) {
    // The icon's centre, measured from the row's left edge. Level 1 lies at 180 + 100 = 280, level
    // 2 at 510, and level 15 at 3500.
    float x = rowPadding + iconWidth / 2 + (level - 1) * (iconWidth + iconGap);
    Button* icon = MenuWidgets::BigButton(row, "Level" + std::to_string(level) + "Btn", "", left, {x, 0},
                                          {iconWidth, iconHeight}, LevelColour(level));
    Transform* t = icon->transform;
    MenuWidgets::Label(t, "Caption", "LEVEL", 28, top, {0, -36}, {iconWidth, 40});
    MenuWidgets::Label(t, "Number", std::to_string(level), 88, centre, {0, 12}, {iconWidth, 110});
    auto* best = icon->gameObject->AddComponent<BestTimeLabel>();
    best->level = level;
    best->text = MenuWidgets::Label(t, "BestTime", "", 24, bottom, {0, 30}, {iconWidth, 36}, false, Palette::gold);
    // The level is captured by value, so each icon keeps its own number after the building loop
    // has moved on. The button's name plays no part in this call.
    Bind(icon, handler, [level](LevelSelectionHandler& h, const std::string&) { h.LevelIconClicked(level); });
    handler->Levels.push_back(icon->gameObject);

    // The lock overlay lets touches through to nothing: a locked icon itself stops hearing them.
    GameObject* lock = GameObject::Create("Lock" + std::to_string(level), t);
    // Covers the whole icon. The lock is made after the labels, so it is drawn over the caption,
    // the number and the best time.
    lock->AddComponent<RectTransform>()->Stretch();
    auto* veil = lock->AddComponent<Image>();
    veil->sprite = MenuArt::Panel(static_cast<int>(iconWidth), static_cast<int>(iconHeight), 26, {0.04f, 0.05f, 0.09f, 0.55f},
                                  {0.04f, 0.05f, 0.09f, 0.7f}, {0.04f, 0.05f, 0.09f, 0.7f});
    veil->raycastTarget = false;
    MenuWidgets::Picture(lock->transform, "LockIcon", MenuArt::IconPicture(Icon::Lock, 128), bottom, {0, 52}, {84, 84});
    handler->DummyLevelICons.push_back(lock);
}

// Sets LevelSelectionPage, which BuildStorePage hands on to the other handlers, so this must run
// first. The page is filled while it is on and turned off at the end, since the scene opens on the
// vehicle page.
void BuildLevelPage(Transform* root, LevelSelectionHandler* handler) {
    GameObject* page = Page(root, "LevelSelectionPage");
    Transform* t = page->transform;
    handler->LevelSelectionPage = page;
    MenuWidgets::Backdrop(t, "Backdrop", 0.45f);
    ToDispatcher(MenuWidgets::RoundButton(t, "BackBtn", Icon::Left, topLeft, {72, -70}, 96, Palette::red), handler);
    MenuWidgets::Label(t, "Title", "SELECT LEVEL", 58, top, {0, -62}, {800, 80});
    handler->TotalCoinsText = MenuWidgets::CoinBadge(t, "CoinBadge", topRight, {-265, -62}, 230);
    ToDispatcher(MenuWidgets::RoundButton(t, "StoreBtn", Icon::Cart, topRight, {-72, -70}, 96, Palette::orange), handler);

    GameObject* viewport = GameObject::Create("LevelsView", t);
    viewport->AddComponent<RectTransform>()->Place(centre, {0, 0}, {viewWidth, 300});
    viewport->AddComponent<RectMask>();
    // The view itself catches drags, so the row scrolls from anywhere in it.
    viewport->AddComponent<Image>()->color = {0, 0, 0, 0};
    auto* scroll = viewport->AddComponent<ScrollRect>();

    // Sets the row's width, the number of icons and the size of the scroll handle, so a change to
    // TotalLevelNo carries through all three.
    const int levels = handler->TotalLevelNo;
    GameObject* row = GameObject::Create("levelsContent", viewport->transform);
    // Padding at both ends, the icons, and one gap fewer than there are icons: for 15 levels, 360
    // + 3000 + 420 = 3780.
    float rowWidth = 2 * rowPadding + levels * iconWidth + (levels - 1) * iconGap;
    // The position is that of the row's centre, so half the width puts its left edge on the view's
    // left edge and the row starts unscrolled.
    row->AddComponent<RectTransform>()->Place(left, {rowWidth / 2, 0}, {rowWidth, iconHeight + 20});
    scroll->content = row->GetComponent<RectTransform>();
    handler->levelsContent = row;
    for (int level = 1; level <= levels; ++level) BuildLevelIcon(row->transform, handler, level);

    GameObject* track = GameObject::Create("AllLevels", t);
    track->AddComponent<RectTransform>()->Place(bottom, {0, 150}, {900, 22});
    auto* trackImage = track->AddComponent<Image>();
    trackImage->sprite = MenuArt::Panel(900, 22, 11, {0.05f, 0.06f, 0.1f, 0.8f}, {0.05f, 0.06f, 0.1f, 0.8f}, {1, 1, 1, 0.3f});
    GameObject* handle = GameObject::Create("Handle", track->transform);
    auto* handleRect = handle->AddComponent<RectTransform>();
    handleRect->Stretch();
    auto* handleImage = handle->AddComponent<Image>();
    handleImage->sprite = MenuArt::Panel(320, 22, 11, Palette::gold, {0.95f, 0.6f, 0.1f, 1}, {0.5f, 0.3f, 0.05f, 1});
    // Touches pass through the handle to the track behind it, where the Scrollbar sits.
    handleImage->raycastTarget = false;
    auto* bar = track->AddComponent<Scrollbar>();
    bar->handleRect = handleRect;
    // The share of the row that is in view, 1180 / 3780 or about 0.31 for 15 levels. It stays
    // below 1 from four levels up, where the row is wider than the view.
    bar->size = viewWidth / rowWidth;
    scroll->scrollbar = bar;
    // The handler gets the same bar that the scroll view is tied to, so both work on one scroll
    // position.
    handler->AllLevels = bar;

    MenuWidgets::Label(t, "Hint", "Finish a level to unlock the next one", 26, bottom, {0, 95}, {900, 40});
    ToDispatcher(MenuWidgets::RoundButton(t, "FreeGiftBtn", Icon::Gift, {0, 0}, {80, 80}, 88, Palette::purple), handler);
    page->SetActive(false);
}

// ---- the store page ----

void BuildStorePage(Transform* root, LevelSelectionHandler* levels, CarSelectionHandler* cars) {
    GameObject* page = Page(root, "StorePage");
    Transform* t = page->transform;
    MenuWidgets::Backdrop(t, "Backdrop", 0.55f);
    auto* store = page->AddComponent<StoreHandler>();
    store->StorePage = page;
    // The links between the pages are made here because this is the first point where all three
    // exist. Both other pages must be built before this, or null pointers would be copied.
    store->LevelSelectionPage = levels->LevelSelectionPage;
    store->CarselectionPage = cars->CarSelectionPage;
    levels->StorePage = page;
    cars->StorePage = page;
    cars->LevelSelectionPage = levels->LevelSelectionPage;
    levels->CarSelectionPage = cars->CarSelectionPage;

    ToDispatcher(MenuWidgets::RoundButton(t, "BackBtn", Icon::Left, topLeft, {72, -70}, 96, Palette::red), store);
    MenuWidgets::Label(t, "Title", "STORE", 64, top, {0, -62}, {800, 80});
    store->TotalCoinsText = MenuWidgets::CoinBadge(t, "CoinBadge", topRight, {-150, -62}, 240)->gameObject;

    struct Offer {
        // The object name of the button, and so the message StoreHandler receives; the card's name
        // is made from it as well. The texts after it are for show and can be changed freely.
        const char* button;
        const char* title;
        const char* line;
        const char* action;
        Icon icon;
        Vec4 colour;
    };
    const Offer offers[] = {{"GetCoinsBtn", "FREE COINS", "Watch a short video", "WATCH", Icon::Video, Palette::play},
                            {"FreeGiftBtn", "DAILY GIFT", "A surprise every day", "OPEN", Icon::Gift, Palette::purple},
                            {"MoreGamesBtn", "MORE GAMES", "More fun from us", "PLAY", Icon::Games, Palette::orange}};
    // The cards are centred at -360, 0 and 360; being 320 wide, they leave gaps of 40. The start
    // value fits three offers, so adding or removing one means moving it to keep the row centred.
    float x = -360;
    for (const Offer& offer : offers) {
        Image* card = MenuWidgets::Card(t, std::string(offer.button) + "Card", centre, {x, -30}, {320, 400});
        Transform* c = card->transform;
        MenuWidgets::Label(c, "Title", offer.title, 36, top, {0, -44}, {300, 50}, true, Palette::gold);
        Image* picture = MenuWidgets::Picture(c, "Picture", MenuArt::IconPicture(offer.icon, 160), centre, {0, 30},
                                              {150, 150}, offer.colour);
        // The element that takes its turn to draw the eye.
        store->Anims.push_back(picture->gameObject->AddComponent<OfferPulse>());
        MenuWidgets::Label(c, "Line", offer.line, 24, bottom, {0, 120}, {300, 36}, false);
        Button* action = MenuWidgets::BigButton(c, offer.button, offer.action, bottom, {0, 56}, {240, 84}, offer.colour);
        // True for x = -360 and false for 0 and 360, so one button of the page is the main one.
        // This must be read before x moves on below, and the limit must follow if the starting x
        // changes.
        action->mainButton = x < -300;  // the first offer
        ToDispatcher(action, store);
        x += 360;
    }
    page->SetActive(false);
}

}  // namespace

// A coroutine: control goes back to the caller at each co_yield, and the store page and the
// engagement wiring are made when it is resumed after the last one. The scene is held by
// reference, so it has to outlive the whole build. The yielded figures rise with the work done.
SceneBuild BuildSelectionScene(Scene& scene) {
    BuildShowroom(scene);
    co_yield 0.2f;

    // Both handlers live on objects of their own, outside the canvas, so turning a page off does
    // not turn off the handler that runs it.
    auto* cars = scene.CreateObject("CarSelectionHandler")->AddComponent<CarSelectionHandler>();
    auto* levels = scene.CreateObject("LevelSelectionHandler")->AddComponent<LevelSelectionHandler>();
    GameObject* canvas = ui::MakeCanvas(scene, "Canvas", 0);
    // Fills CarSelectionPage, which the store page's builder reads later.
    BuildVehiclePage(scene, canvas->transform, cars, TruckLineup::Trucks());
    co_yield 0.5f;
    BuildLevelPage(canvas->transform, levels);
    co_yield 0.8f;
    BuildStorePage(canvas->transform, levels, cars);
    // Comes last, when the buttons of all three pages are under the canvas, including those on the
    // two pages already turned off.
    WireEngagementButtons(canvas->transform);
}

}  // namespace game
