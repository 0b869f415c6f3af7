// The input state components read each frame, fed the way the window feeds it: touches and the
// mouse as fingers, keys, and a gamepad's sticks, triggers and buttons.
#include "engine/core/Input.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Screen.h"
#include "tests/support/EngineFixture.h"

namespace platformtest {
namespace {

using engine::GamepadButton;
using engine::Input;
using engine::KeyCode;
using engine::TouchPhase;
using engine::Vec2;

// Each test queues raw pointer, key or pad events, runs a frame through Frame() so that they take
// effect, then reads the state back through Input's static getters. Edges such as Began or a key
// going down last one frame, so the number of Frame() calls between a queued event and its check
// is part of what is tested. Held state carries over from frame to frame until a release is
// queued.
class InputTest : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // The expected touch positions rest on this height: a window y of 700 reads back as 720 -
        // 700 = 20.
        engine::Screen::width = 1280;
        engine::Screen::height = 720;
    }
    static void Frame() { testsupport::StepFrames(1); }
    // Looks a finger up by its id, because GetTouch takes an index: finger 1 sits at index 0 when
    // it is alone.
    static TouchPhase PhaseOf(int finger) {
        for (const engine::Touch& t : Input::Touches())
            if (t.fingerId == finger) return t.phase;
        // This failure doesn't stop the test, so a phase must still be returned. No test here
        // expects Canceled, so the caller's comparison fails as well.
        ADD_FAILURE() << "no finger " << finger;
        return TouchPhase::Canceled;
    }
};

TEST_F(InputTest, AFingerGoesThroughBeganMovedStationaryAndEnded) {
    // Windows report from the top-left; touches read from the bottom-left.
    Input::QueuePointerDown(1, {100, 700});
    Frame();
    // An assert rather than an expect, so the test stops before GetTouch(0) is read from an empty
    // list.
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(0).position, Vec2(100, 20));

    Input::QueuePointerMove(1, {130, 680});
    Input::QueuePointerMove(1, {150, 660});  // two moves in a frame add up
    Frame();
    EXPECT_EQ(PhaseOf(1), TouchPhase::Moved);
    // Measured from last frame's position, not from the first of the two moves: x 150 - 100 = 50,
    // and y, once flipped, 60 - 20 = 40.
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vec2(50, 40));

    Frame();
    EXPECT_EQ(PhaseOf(1), TouchPhase::Stationary);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vec2(0, 0));

    Input::QueuePointerUp(1, {150, 660});
    Frame();
    EXPECT_EQ(PhaseOf(1), TouchPhase::Ended);
    // An ended finger is still listed for the frame that reports it and is gone in the next.
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, ATapWithinOneFrameIsStillSeenToBegin) {
    Input::QueuePointerDown(3, {10, 10});
    Input::QueuePointerUp(3, {10, 10});
    Frame();
    EXPECT_EQ(PhaseOf(3), TouchPhase::Began);
    Frame();
    // The release arrived in the same frame as the press but is held back by one frame, so a
    // component polling once per frame sees both phases.
    EXPECT_EQ(PhaseOf(3), TouchPhase::Ended);
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, TheMouseIsFingerZeroWithItsButtonAndAxes) {
    Input::QueuePointerDown(0, {640, 360});
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_FALSE(Input::GetMouseButton(1));
    Input::QueuePointerMove(0, {660, 330});
    Frame();
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::mousePosition(), Vec2(660, 390));
    // The axes are a tenth of the pixels moved: 20 across gives 2, and 30 up gives 3.
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 2);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse Y"), 3);  // up the screen is positive
    Input::QueuePointerUp(0, {660, 330});
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 0);
}

TEST_F(InputTest, PointerAxesCountMovementOnlyNotWhereAPressLands) {
    Input::QueuePointerDown(0, {100, 100});
    Frame();
    Input::QueuePointerUp(0, {100, 100});
    Frame();
    Frame();
    Input::QueuePointerDown(0, {900, 600});  // the mouse went there with its button up
    Frame();
    // Counting the jump from the last release at (100, 100) would give 80 here and -50 for Y.
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 0);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse Y"), 0);
    Input::QueuePointerUp(0, {900, 600});
    Frame();
    Frame();

    // On a touch screen the first finger on the glass moves them.
    Input::QueuePointerDown(2, {300, 300});
    Frame();
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 0);
    Input::QueuePointerDown(3, {800, 300});
    // Finger 2 moves 40 pixels, which gives 4. Finger 3 moves 100 the other way in the same frame
    // and must neither replace that nor add to it.
    Input::QueuePointerMove(2, {340, 300});
    Input::QueuePointerMove(3, {700, 300});
    Frame();
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 4) << "the lowest-numbered finger leads";
}

TEST_F(InputTest, KeysAreDownForOneFrameHeldUntilReleasedAndEscapeIsTheBackKey) {
    Input::QueueKey(KeyCode::Escape, true);
    Frame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_TRUE(Input::BackPressed());
    EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
    Frame();
    // Escape is still held here, so BackPressed follows the press itself and not the held key.
    EXPECT_FALSE(Input::BackPressed());
    EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
    Input::QueueKey(KeyCode::Escape, false);
    Frame();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
    EXPECT_FALSE(Input::GetKey(KeyCode::Escape));
}

// Runs a table of key, button and pad states through one Input, checking both axes for each.
// Vertical is the right trigger less the left, 1 - 0.25 = 0.75 in one case. A key and the stick
// aren't summed: a right arrow against a stick at -0.3 gives 1, not 0.7.
TEST_F(InputTest, DrivingAxesComeFromKeysTheStickTheTriggersAndTheDPad) {
    struct Case {
        const char* name;
        std::vector<KeyCode> keys;
        std::vector<GamepadButton> buttons;
        float stickX, rightTrigger, leftTrigger;
        float horizontal, vertical;
    };
    using B = GamepadButton;
    using K = KeyCode;
    const std::vector<Case> cases = {
        {"nothing", {}, {}, 0, 0, 0, 0, 0},
        {"W and D", {K::W, K::D}, {}, 0, 0, 0, 1, 1},
        {"left and down arrows", {K::LeftArrow, K::DownArrow}, {}, 0, 0, 0, -1, -1},
        {"A and D cancel", {K::A, K::D}, {}, 0, 0, 0, 0, 0},
        {"stick half right, throttle", {}, {}, 0.5f, 0.8f, 0, 0.5f, 0.8f},
        {"brake trigger", {}, {}, 0, 0, 0.6f, 0, -0.6f},
        {"both triggers", {}, {}, 0, 1, 0.25f, 0, 0.75f},
        {"d-pad up and left", {}, {B::DPadUp, B::DPadLeft}, 0, 0, 0, -1, 1},
        {"a full key beats a light stick", {K::RightArrow}, {}, -0.3f, 0, 0, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (K k : c.keys) Input::QueueKey(k, true);
        for (B b : c.buttons) Input::QueueGamepadButton(b, true);
        // Sets all the pad's axes at once, so nothing of the previous case's stick or triggers
        // remains.
        Input::SetGamepadAxes(c.stickX, 0, c.rightTrigger, c.leftTrigger, true);
        Frame();
        EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), c.horizontal);
        EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), c.vertical);
        // Keys and buttons stay down until released, so without this and the frame after it they
        // would leak into the next case.
        for (K k : c.keys) Input::QueueKey(k, false);
        for (B b : c.buttons) Input::QueueGamepadButton(b, false);
        Frame();
    }
}

TEST_F(InputTest, GamepadButtonsAndAnUnpluggedPad) {
    Input::SetGamepadAxes(0.9f, -0.4f, 0, 0, true);
    Input::QueueGamepadButton(GamepadButton::A, true);
    Frame();
    EXPECT_TRUE(Input::GamepadConnected());
    EXPECT_TRUE(Input::GamepadInUse());
    EXPECT_TRUE(Input::GetGamepadButtonDown(GamepadButton::A));
    EXPECT_TRUE(Input::GetGamepadButton(GamepadButton::A));
    EXPECT_EQ(Input::GamepadStick(), Vec2(0.9f, -0.4f));
    Frame();
    EXPECT_FALSE(Input::GetGamepadButtonDown(GamepadButton::A));
    EXPECT_TRUE(Input::GetGamepadButton(GamepadButton::A));
    Input::QueueGamepadButton(GamepadButton::A, false);
    Frame();
    EXPECT_TRUE(Input::GetGamepadButtonUp(GamepadButton::A));

    // Typing on the keyboard hands control back to it.
    Input::QueueKey(KeyCode::W, true);
    Frame();
    // The stick was last set to 0.9, -0.4 and hasn't been centred, yet the key press alone takes
    // the pad out of use.
    EXPECT_FALSE(Input::GamepadInUse());

    Input::SetGamepadAxes(0, 0, 0, 0, false);
    Frame();
    EXPECT_FALSE(Input::GamepadConnected());
    EXPECT_EQ(Input::GamepadStick(), Vec2(0, 0));
    // No frame is run after this call, so the checks below read the axes straight away. With the
    // pad reported as disconnected, the 0.9 must not reach Horizontal.
    Input::SetGamepadAxes(0.9f, 0, 0, 0, false);  // a stale reading from a pad that is gone
    EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), 1);  // W still held
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 0);
}

}  // namespace
}  // namespace platformtest
