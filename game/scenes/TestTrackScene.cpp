// TestTrackScene: the options check, the on-screen controls, and the scene: track, camera, controls.
#include "game/scenes/TestTrackScene.h"

#include "engine/core/ContentReader.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/ui/Widgets.h"
#include "game/scenes/UiKit.h"
#include "game/vehicles/LapRecorder.h"
#include "game/vehicles/TestTrack.h"
#include "game/vehicles/VehicleContent.h"
#include "vehicle/ChaseCamera.h"
#include "vehicle/PlayerInput.h"
#include "vehicle/TouchDriveControls.h"

using namespace engine;

namespace game {

// Loads the vehicle content and checks the wanted options against it. Call it and get 0 before
// Build, which uses the stored indices without checking them again. On failure it writes one
// message to err and returns 2. Only ContentError is turned into a message; other exceptions pass
// through to the caller.
int TestTrackScene::Prepare(const TestTrackOptions& wanted, std::ostream& err, const std::string& folder) {
    try {
        VehicleContent::Load(folder.empty() ? VehicleContent::DefaultFolder() : folder);
    } catch (const ContentError& e) {
        err << "dinohaul: " << e.what() << "\n";
        return 2;
    }
    // Counted after the load, since the valid ranges depend on the content. With 5 trucks, 0 to 4
    // are accepted and 5 is refused.
    const int trucks = static_cast<int>(VehicleContent::Trucks().Count());
    if (wanted.truck < 0 || wanted.truck >= trucks) {
        err << "dinohaul: --truck must be from 0 to " << trucks - 1 << ", not " << wanted.truck << "\n";
        return 2;
    }
    if (wanted.cargo < 0 || wanted.cargo >= static_cast<int>(VehicleContent::Cargo().Count())) {
        err << "dinohaul: no cargo load " << wanted.cargo << "\n";
        return 2;
    }
    // Stored only once every check has passed, so a refused call leaves the earlier options as
    // they were.
    options = wanted;
    return 0;
}

namespace {

/// Steer left and right at the bottom left, accelerate and brake at the bottom right, as on a phone.
vehicle::TouchDriveControls* BuildControls(Scene& scene) {
    GameObject* canvas = ui::MakeCanvas(scene, "DriveCanvas", 10);
    auto* controls = canvas->AddComponent<vehicle::TouchDriveControls>();
    GameObject* panel = ui::MakePanel(canvas->transform, "DriveControls", {0.5f, 0.5f}, {0, 0}, {1280, 720}, {0, 0, 0, 0})->gameObject;
    // The panel only groups the buttons. It is fully transparent and 1280 by 720, so it must not
    // take presses meant for what lies behind it.
    panel->GetComponent<Image>()->raycastTarget = false;
    const Vec4 pad{1, 1, 1, 0.35f};
    controls->steerLeft = ui::MakeButton(panel->transform, "SteerLeftBtn", "<", {0, 0}, {110, 110}, {150, 150}, pad);
    controls->steerRight = ui::MakeButton(panel->transform, "SteerRightBtn", ">", {0, 0}, {290, 110}, {150, 150}, pad);
    controls->brake = ui::MakeButton(panel->transform, "BrakeBtn", "Brake", {1, 0}, {-290, 100}, {150, 130}, pad);
    controls->accelerate = ui::MakeButton(panel->transform, "AccelerateBtn", "Go", {1, 0}, {-110, 120}, {150, 170}, pad);
    controls->panel = panel;
    return controls;
}

}  // namespace

SceneBuild TestTrackScene::Build(Scene& scene) {
    // A copy kept in the coroutine, so the lap settings read after the yield belong to the same
    // options as the truck and cargo chosen before it.
    const TestTrackOptions o = options;
    const TestTrackParts parts = TestTrack::Build(scene, VehicleContent::Trucks()[static_cast<size_t>(o.truck)],
                                                  VehicleContent::Cargo()[static_cast<size_t>(o.cargo)], o.autopilot);
    co_yield 0.6f;
    GameObject* truck = parts.truck;

    GameObject* cameraObject = scene.CreateObject("Main Camera");
    cameraObject->tag = "MainCamera";
    auto* camera = cameraObject->AddComponent<Camera>();
    camera->farClipPlane = 1500;
    camera->fieldOfView = 55;
    auto* rig = cameraObject->AddComponent<vehicle::ChaseCamera>();
    rig->SetTarget(truck);
    // Reattach follows the choice of target, both here and in the view button's handler; keep that
    // order.
    rig->Reattach();

    vehicle::TouchDriveControls* controls = BuildControls(scene);
    // Joins the on-screen buttons to the truck's input, so the truck must already carry a
    // PlayerInput when the track build returns.
    truck->GetComponent<vehicle::PlayerInput>()->touch = controls;
    GameObject* hud = ui::MakeCanvas(scene, "HudCanvas", 5);
    parts.laps->readout = ui::MakeText(hud->transform, "Readout", "", 30, {0.5f, 1}, {0, -40}, {900, 50});
    Button* view = ui::MakeButton(hud->transform, "CameraBtn", "View", {1, 1}, {-110, -60}, {160, 80});
    // The truck needs a child named DriverCam, as the result is used straight away.
    GameObject* seat = truck->transform->Find("DriverCam")->gameObject;
    // Switches between the chase view and the mounted one at the driver's seat, going by the rig's
    // current view and not a flag of its own. The references are weak, so a press does nothing
    // once the rig, seat or truck is gone.
    view->onClick.Add([rig = Ref<vehicle::ChaseCamera>(rig), seat = Ref<GameObject>(seat), truck = Ref<GameObject>(truck)] {
        if (!rig || !seat || !truck) return;
        if (rig->view() == vehicle::ChaseCamera::View::Chase) rig->SetTarget(seat.Get(), vehicle::ChaseCamera::View::Mounted);
        else rig->SetTarget(truck.Get());
        rig->Reattach();
    });
    parts.laps->laps = o.laps;
    parts.laps->out = o.out;
    // The time scale is global, so a value left by an earlier scene, such as a pause, would
    // otherwise carry over into the drive.
    Time::timeScale = 1;
}

}  // namespace game
