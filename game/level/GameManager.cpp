/*
 * Builds a level from templates, plays its camera introduction and supplies helpers for the
 * level's pages and clock. Start spawns the level and the truck, schedules the cargo, then applies
 * the weather and announces the page. The cameras follow as a chain of delayed calls, from start
 * camera to second camera to chase camera, and the last one lets the clock run. From then on
 * Update drives the countdown and CameraButtonClicked switches between chase and driver view. A
 * testing scene takes its numbers from the manager's own fields and skips the second camera.
 */
#include "game/level/GameManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/RenderSettings.h"
#include "engine/ui/Widgets.h"
#include "game/level/PlayerTruck.h"
#include "game/level/TutorialScript.h"
#include "game/menus/CarSelectionHandler.h"
#include "game/menus/LevelSelectionHandler.h"
#include "game/session/GameEnums.h"
#include "game/ui/PopUpMotion.h"
#include "game/vehicles/TruckTemplate.h"
#include "game/world/cameras/DriverLook.h"
#include "vehicle/ChaseCamera.h"
#include "vehicle/PlayerInput.h"

using engine::GameObject;
using engine::Log;
using engine::Str;

namespace game {

namespace {

/// The sand of the fog levels: the fog and the sunlight share it (alpha 225 of 255).
const engine::Vec4 sandColour{203 / 255.0f, 161 / 255.0f, 54 / 255.0f, 225 / 255.0f};

void SetShown(const engine::Ref<GameObject>& object, bool shown) {
    if (object) object->SetActive(shown);
}

/// A camera object is switched with its object and its camera together, so a rig whose camera
/// was left disabled in the level data still comes on.
void SwitchCamera(GameObject* object, bool on) {
    if (!object) return;
    object->SetActive(on);
    if (auto* camera = object->GetComponent<engine::Camera>()) camera->SetEnabled(on);
}

/// Entry `number - 1` of a template list, or null (logged) when the list has none.
const engine::Template* Slot(const std::vector<engine::Template>& list, int number, const char* what) {
    // Numbers count from 1, so number 3 reads list[2]; 0, a number past the end and an unset entry
    // all give null. Callers then skip the spawn and the level goes on without that object.
    if (number >= 1 && number <= static_cast<int>(list.size()) && list[number - 1]) return &list[number - 1];
    Log::Error(Str("GameManager: no ", what, " template ", number, " (", list.size(), " set in the scene)"));
    return nullptr;
}

// With no mark to stand on, the object goes to the world origin unrotated, which is how levels and
// themes are placed. An empty name leaves the instantiated one. The name "PlayerCar" matters,
// because OutsideView finds the truck by it.
GameObject* Spawn(const engine::Template& templ, const GameObject* at, const std::string& name) {
    engine::Vec3 position = at ? at->transform->Position() : engine::Vec3(0);
    engine::Quat rotation = at ? at->transform->Rotation() : engine::Quat(1, 0, 0, 0);
    GameObject* object = engine::Instantiate(templ, position, rotation);
    if (object && !name.empty()) object->name = name;
    return object;
}

}  // namespace

// Invoke takes a method by its string, so a method that is to be delayed needs an entry here,
// spelled just as the caller spells it.
GameManager::GameManager() {
    Expose("EnableOtherCamera", &GameManager::EnableOtherCamera);
    Expose("EnableRealCamera", &GameManager::EnableRealCamera);
    Expose("SpawnGoods", &GameManager::SpawnGoods);
    Expose("StopTime", &GameManager::StopTime);
    Expose("LoadLevelComplete", &GameManager::LoadLevelComplete);
}

void GameManager::Awake() { mee = this; }

void GameManager::OnDestroy() {
    // Another manager may have put itself in mee by the time this one is destroyed, and that entry
    // must stay.
    if (mee.Get() == this) mee.Reset();
}

// ---- start and spawning -------------------------------------------------------------------

int GameManager::LevelNumber() { return LevelSelectionHandler::LevelToLoad; }

void GameManager::Start() {
    // The time scale is static and StopTime sets it to 0, so without this a level begun after a
    // stop would start frozen.
    engine::Time::timeScale = 1;
    SetShown(rain, false);
    SetShown(snow, false);
    lvlLc = false;

    if (!isTesting) {
        // A level scene opened on its own (during development) has no choice yet.
        if (LevelNumber() < 1 || LevelNumber() > static_cast<int>(Levels.size())) {
            Log::Warning(Str("GameManager: no level ", LevelNumber(), " among ", Levels.size(), "; playing level 1"));
            // Written back, not just used locally, because the cargo and the weather read the
            // number again later. With 10 levels, both 0 and 11 end up as 1.
            LevelSelectionHandler::LevelToLoad = 1;
        }
        SpawnLevels();
        // Looked up only after the level is spawned, so that a mark inside the level can be found,
        // and before SpawnPlayerCar, which places the truck on it.
        CarSpawnPoint = GameObject::FindWithTag("StartPos");
        Invoke("EnableOtherCamera", introFirstCut);
        SpawnPlayerCar();
        GoodsSpawnPoint = GameObject::FindWithTag("GoodsSpawnPoint");
        StartCamera = GameObject::FindWithTag("StartCamera");
        Invoke("SpawnGoods", goodsDelay);
    } else {
        if (const engine::Template* theme = Slot(Themes, ThemeNumber, "theme")) Spawn(*theme, nullptr, "");
        if (const engine::Template* level = Slot(Levels, LevelNum, "level")) Spawn(*level, nullptr, "");
        CarSpawnPoint = GameObject::FindWithTag("StartPos");
        StartCamera = GameObject::FindWithTag("StartCamera");
        if (const engine::Template* car = Slot(playerCars, CarNum, "truck")) {
            GameObject* truck = Spawn(*car, CarSpawnPoint.Get(), "PlayerCar");
            if (truck && !truck->GetComponent<PlayerTruck>()) truck->AddComponent<PlayerTruck>();
            FollowWithChaseCamera(truck, false);
        }
        GoodsSpawnPoint = GameObject::FindWithTag("GoodsSpawnPoint");
        if (const engine::Template* goods = Slot(GoodsObj, GoodsNum, "cargo")) Spawn(*goods, GoodsSpawnPoint.Get(), "Goods");
        Invoke("EnableRealCamera", testIntro);
        // Here the clock runs from the start, while the normal path holds it until the chase
        // camera takes over.
        StartTimer = true;
    }

    ShowBalance(Pause_TotalScoreText.Get());
    // The budget shows through the introduction; the clock starts counting after it.
    if (TimerText) TimerText->text = FormatTime(TimeLeft());

    if (engine::Prefs::GetInt(GameEnums::Tutorial) == 1) {
        SetShown(TutorialObj, false);
    } else {
        SetShown(TutorialObj, true);
        if (TutorialScript::mee) TutorialScript::mee->ChangeTutorial();
    }

    TrucksLights = GameObject::Find("Lights");
    SetShown(TrucksLights, false);
    ApplyWeather();

    Announce(AdManager::PageType::InGame, 1, 0);
}

void GameManager::SpawnLevels() {
    if (const engine::Template* level = Slot(Levels, LevelNumber(), "level")) Spawn(*level, nullptr, "");
}

void GameManager::SpawnPlayerCar() {
    int index = CarSelectionHandler::carIndex;
    if (index < 0 || index >= static_cast<int>(playerCars.size())) {
        Log::Warning(Str("GameManager: no truck ", index, " among ", playerCars.size(), "; driving truck 0"));
        index = 0;
    }
    // The car index counts from 0 but Slot counts from 1, so truck 0 is asked for as number 1.
    const engine::Template* car = Slot(playerCars, index + 1, "truck");
    if (!car) return;
    GameObject* truck = Spawn(*car, CarSpawnPoint.Get(), "PlayerCar");
    if (!truck) return;
    // The level's rules ride on the truck as a game component; the truck templates stay generic.
    if (!truck->GetComponent<PlayerTruck>()) truck->AddComponent<PlayerTruck>();
    if (auto* input = truck->GetComponent<vehicle::PlayerInput>(); input && DriveControls) input->touch = DriveControls;
    FollowWithChaseCamera(truck, false);
}

void GameManager::SpawnGoods() {
    // Looked up each time: the point rides in the truck's cargo bay, wherever the truck now is.
    GameObject* point = GameObject::FindWithTag("GoodsSpawnPoint");
    if (const engine::Template* goods = Slot(GoodsObj, LevelNumber(), "cargo")) Spawn(*goods, point, "Goods");
}

void GameManager::SpawnTheme() {
    int theme = 0;
    switch (LevelNumber()) {
        case 1: case 4: case 5: case 9: theme = 1; break;
        case 2: case 6: case 10: theme = 2; break;
        case 3: case 7: case 8: theme = 3; break;
        default: return;
    }
    if (const engine::Template* templ = Slot(Themes, theme, "theme")) Spawn(*templ, nullptr, "");
}

// Levels without a case, such as 1 or 6, keep rain and snow hidden as Start left them. The fog
// levels don't touch the truck lights, which Start has already hidden.
void GameManager::ApplyWeather() {
    switch (LevelNumber()) {
        case 2:
        case 5:
            SetShown(rain, true);
            SetShown(TrucksLights, false);
            if (light) light->intensity = 0;
            break;
        case 3:
        case 8:
            engine::RenderSettings::fog = true;
            engine::RenderSettings::fogColor = sandColour;
            if (light) light->color = sandColour;
            break;
        case 4:
        case 7:
        case 12:
            SetShown(snow, true);
            SetShown(TrucksLights, false);
            break;
        default:
            SetShown(TrucksLights, false);
            Log::Info("normal levels................");
            break;
    }
}

// ---- cameras and views --------------------------------------------------------------------

void GameManager::EnableOtherCamera() {
    SecondCamera = GameObject::FindWithTag("SecondCamera");
    SwitchCamera(StartCamera.Get(), false);
    SwitchCamera(SecondCamera.Get(), true);
    // Chains the next cut, so the chase view arrives introFirstCut plus introSecondCut after
    // Start.
    Invoke("EnableRealCamera", introSecondCut);
}

void GameManager::EnableRealCamera() {
    SwitchCamera(RccCamera.Get(), true);
    if (RccCamera)
        if (auto* chase = RccCamera->GetComponent<vehicle::ChaseCamera>()) chase->Reattach();
    SwitchCamera(SecondCamera.Get(), false);
    StartTimer = true;
}

void GameManager::FollowWithChaseCamera(GameObject* target, bool driverView) {
    if (!RccCamera || !target) return;
    auto* chase = RccCamera->GetComponent<vehicle::ChaseCamera>();
    if (!chase) return;
    if (auto* view = RccCamera->GetComponentInChildren<engine::Camera>()) {
        // The driver view clears the glass layer's bit so that layer isn't drawn, and the chase
        // view sets it again. Other bits stay as they are: if the layer were 3, a mask of 15 would
        // become 7 and later 15 again.
        const std::uint32_t glass = 1u << TruckTemplate::glassLayer;
        view->cullingMask = driverView ? view->cullingMask & ~glass : view->cullingMask | glass;
    }
    chase->SetTarget(target, driverView ? vehicle::ChaseCamera::View::Mounted : vehicle::ChaseCamera::View::Chase);
    chase->Reattach();
}

void GameManager::OutsideView() {
    FollowWithChaseCamera(GameObject::Find("PlayerCar"), false);
    SetShown(Cockpit, false);
    CamCount = 0;
}

GameObject* GameManager::DriverLookMount() {
    GameObject* seat = GameObject::FindWithTag("DriverCam");
    if (!seat) return nullptr;
    engine::Transform* mount = seat->transform->Find("DriverLook");
    // An existing mount is reused, so switching views again doesn't pile up more of them. As a
    // child of the seat it moves along with it.
    GameObject* look = mount ? mount->gameObject : GameObject::Create("DriverLook", seat->transform);
    if (!look->GetComponent<DriverLook>()) look->AddComponent<DriverLook>();
    return look;
}

void GameManager::CameraButtonClicked() {
    // Presses alternate: the first takes CamCount from 0 to 1 and gives the driver view, the
    // second reaches 2 and OutsideView sets it back to 0.
    ++CamCount;
    if (CamCount == 1) {
        GameObject* look = DriverLookMount();
        FollowWithChaseCamera(look, true);
        SetShown(Cockpit, true);
        if (Cockpit && look)
            if (auto* area = Cockpit->GetComponentInChildren<LookAroundArea>()) area->look = look->GetComponent<DriverLook>();
    } else if (CamCount >= 2) {
        OutsideView();
    }
}

// ---- the clock and the tutorial -----------------------------------------------------------

void GameManager::StopTime() {
    engine::Time::timeScale = 0;
    // Update tests this flag, not the time scale, so the two are changed together here and in
    // StartTime.
    StartTimer = false;
}

void GameManager::StartTime() {
    engine::Time::timeScale = 1;
    StartTimer = true;
}

void GameManager::CloseTutorial() { SetShown(TutorialObj, false); }

void GameManager::Update() {
    // An open resume page holds the countdown without touching StartTimer, so counting goes on by
    // itself once this flag clears.
    if (Isresumepageopened) return;
    if (StartTimer) StartLevelTime();
}

// ---- shared helpers -----------------------------------------------------------------------

void GameManager::Announce(AdManager::PageType page, int LvlNo, int score) {
    if (!AdManager::instance) return;
    Log::Info(Str("Level page ", AdManager::PageTypeName(page), " announced: level ", LvlNo, ", score ", score));
    AdManager::instance->RunActions(page, LvlNo, score);
}

// With nothing saved the answer is 1, so a new player has the first level open.
int GameManager::UnlockedLevels() { return engine::Prefs::GetInt(GameEnums::LevelsUnlocked, 1); }

void GameManager::ShowPage(GameObject* page) {
    if (!page) return;
    page->SetActive(true);
    // The slide needs a child named exactly "PopUp"; a page without one just appears.
    if (engine::Transform* panel = page->transform->Find("PopUp")) PopUpMotion::SlideIn(panel->gameObject, true);
}

void GameManager::ShowBalance(engine::Text* text) {
    if (text) text->text = std::to_string(engine::Prefs::GetInt(GameEnums::TotalCoins));
}

GameObject* GameManager::TruckObject() const { return truckObject_.Get(); }

PlayerTruck* GameManager::Truck() const {
    GameObject* truck = TruckObject();
    return truck ? truck->GetComponent<PlayerTruck>() : nullptr;
}

engine::Rigidbody* GameManager::TruckBody() const {
    GameObject* truck = TruckObject();
    return truck ? truck->GetComponent<engine::Rigidbody>() : nullptr;
}

bool GameManager::Ended() const {
    // This flag answers first, so an end recorded in it counts even when there is no truck. With
    // neither the flag nor a truck, the level counts as still running.
    if (lvlLc) return true;
    PlayerTruck* truck = Truck();
    return truck && truck->IsLevelCompleted;
}

}  // namespace game
