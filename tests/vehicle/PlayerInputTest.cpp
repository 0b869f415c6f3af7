// The player's controls reaching the truck's DriveInput: keys, gamepad and on-screen buttons, and the
// on-screen panel stepping aside while a gamepad is in use.
#include <gtest/gtest.h>

#include "engine/core/Input.h"
#include "engine/ui/Widgets.h"
#include "tests/support/EngineFixture.h"
#include "vehicle/DriveInput.h"
#include "vehicle/PlayerInput.h"
#include "vehicle/TouchDriveControls.h"

namespace {

using engine::GameObject;
using engine::Input;
using engine::KeyCode;
using testsupport::StepFrames;

// Checks that keys, gamepad axes and on-screen buttons all end up in the one DriveCommand on the
// truck. SetUp wires a truck to a small panel of buttons; each test then feeds input, steps a
// frame so that it is processed, and reads the command back. The parameterised tests run one key
// at a time, while the others combine inputs, switch between devices or disable the player.
class PlayerInputTest : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        EmptyScene();
        truck = GameObject::Create("Truck");
        player = truck->AddComponent<vehicle::PlayerInput>();
        // The component sits on the parent of the panel, so deactivating the panel does not
        // deactivate the controls object itself.
        GameObject* controls = GameObject::Create("DriveControls");
        touch = controls->AddComponent<vehicle::TouchDriveControls>();
        GameObject* panel = GameObject::Create("Panel", controls->transform);
        touch->panel = panel;
        touch->steerLeft = Button(panel, "SteerLeftBtn");
        touch->steerRight = Button(panel, "SteerRightBtn");
        touch->accelerate = Button(panel, "AccelerateBtn");
        touch->brake = Button(panel, "BrakeBtn");
        player->touch = touch;
        StepFrames(1);
    }
    static engine::Button* Button(GameObject* panel, const std::string& name) {
        return GameObject::Create(name, panel->transform)->AddComponent<engine::Button>();
    }
    // SetUp adds no DriveInput by hand, so this relies on the truck having one once PlayerInput is
    // added.
    const vehicle::DriveCommand& Command() const { return truck->GetComponent<vehicle::DriveInput>()->command; }
    // The key stays down after the single frame, until Let queues its release.
    static void Hold(KeyCode key) {
        Input::QueueKey(key, true);
        StepFrames(1);
    }
    static void Let(KeyCode key) {
        Input::QueueKey(key, false);
        StepFrames(1);
    }

    GameObject* truck = nullptr;
    vehicle::PlayerInput* player = nullptr;
    vehicle::TouchDriveControls* touch = nullptr;
};

struct KeyCase {
    KeyCode key;
    float steer, throttle, brake;
};

// Adds the parameter to the shared fixture here, so the plain TEST_F tests can use PlayerInputTest
// without one.
class KeyDrivingTest : public PlayerInputTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(KeyDrivingTest, KeyDrivesTheTruckWhileHeld) {
    const KeyCase& c = GetParam();
    Hold(c.key);
    EXPECT_EQ(Command().steer, c.steer);
    EXPECT_EQ(Command().throttle, c.throttle);
    EXPECT_EQ(Command().brake, c.brake);
    Let(c.key);
    EXPECT_EQ(Command().steer, 0);
    EXPECT_EQ(Command().throttle, 0);
    EXPECT_EQ(Command().brake, 0);
}

INSTANTIATE_TEST_SUITE_P(ArrowsAndWasd, KeyDrivingTest,
                         ::testing::Values(KeyCase{KeyCode::UpArrow, 0, 1, 0}, KeyCase{KeyCode::W, 0, 1, 0},
                                           KeyCase{KeyCode::DownArrow, 0, 0, 1}, KeyCase{KeyCase{KeyCode::S, 0, 0, 1}},
                                           KeyCase{KeyCode::LeftArrow, -1, 0, 0}, KeyCase{KeyCode::A, -1, 0, 0},
                                           KeyCase{KeyCode::RightArrow, 1, 0, 0}, KeyCase{KeyCode::D, 1, 0, 0}));

TEST_F(PlayerInputTest, SpacePullsTheHandbrakeAndOppositeKeysCancel) {
    Hold(KeyCode::Space);
    EXPECT_TRUE(Command().handbrake);
    Let(KeyCode::Space);
    EXPECT_FALSE(Command().handbrake);
    // A is queued without a frame of its own, so both keys are down when Hold steps: -1 and 1 give
    // a steer of 0.
    Input::QueueKey(KeyCode::A, true);
    Hold(KeyCode::D);
    EXPECT_EQ(Command().steer, 0);
}

TEST_F(PlayerInputTest, GamepadStickAndTriggersDriveAndHideTheOnScreenControls) {
    EXPECT_TRUE(touch->Visible());
    Input::SetGamepadAxes(0.5f, 0, 0.8f, 0, true);
    StepFrames(1);
    EXPECT_FLOAT_EQ(Command().steer, 0.5f);
    EXPECT_FLOAT_EQ(Command().throttle, 0.8f);
    // Visibility is checked one frame later than the command, which leaves the panel time to react
    // to the pad.
    StepFrames(1);
    EXPECT_FALSE(touch->Visible()) << "a pad in use hides the on-screen controls";

    Input::SetGamepadAxes(0, 0, 0, 0.6f, true);
    StepFrames(1);
    EXPECT_FLOAT_EQ(Command().brake, 0.6f);

    // Back on the keyboard, the controls come back.
    Input::SetGamepadAxes(0, 0, 0, 0, true);
    // The pad's axes are back at zero, so the key press is the only active input.
    Hold(KeyCode::W);
    StepFrames(1);
    EXPECT_TRUE(touch->Visible());
}

TEST_F(PlayerInputTest, OnScreenButtonsDriveWhileHeld) {
    // Calling the handlers directly needs no canvas, layout or pointer position.
    touch->accelerate->OnPointerDown({});
    touch->steerLeft->OnPointerDown({});
    StepFrames(1);
    EXPECT_EQ(Command().throttle, 1);
    EXPECT_EQ(Command().steer, -1);
    // Releases and presses share one frame, so steer must go from -1 straight to 1.
    touch->accelerate->OnPointerUp({});
    touch->steerLeft->OnPointerUp({});
    touch->brake->OnPointerDown({});
    touch->steerRight->OnPointerDown({});
    StepFrames(1);
    EXPECT_EQ(Command().throttle, 0);
    EXPECT_EQ(Command().brake, 1);
    EXPECT_EQ(Command().steer, 1);

    // A held button on a hidden panel drives nothing.
    touch->panel->SetActive(false);
    // The brake button has had no pointer-up, so only the hidden panel can account for the zero.
    StepFrames(1);
    EXPECT_EQ(Command().brake, 0);
}

TEST_F(PlayerInputTest, SwitchedOffThePlayerLetsGoOfEverything) {
    Input::QueueKey(KeyCode::W, true);
    Hold(KeyCode::D);
    ASSERT_EQ(Command().throttle, 1);
    player->SetEnabled(false);
    // No frame runs after SetEnabled, so disabling must itself clear the command.
    EXPECT_EQ(Command().throttle, 0);
    EXPECT_EQ(Command().steer, 0);
    // W and D are still held; further frames must not write them back.
    StepFrames(2);
    EXPECT_EQ(Command().throttle, 0);
}

}  // namespace
