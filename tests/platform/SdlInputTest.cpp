// The window's events as the game sees them. Events are made by hand, as SDL would deliver
// them; game controllers are SDL's own virtual ones, plugged in and out while the game runs.
#include "engine/platform/SdlInput.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "tests/support/EngineFixture.h"

namespace platformtest {
namespace {

using engine::Input;
using engine::KeyCode;
using engine::SdlInput;
using engine::TouchPhase;
using engine::Vec2;

/// Hears the application pause and resume, as a notification scheduler would.
class PauseListener : public engine::Component {
public:
    // Gets one entry per call, in order, so a test can check both the sequence and that no pause
    // or resume came twice.
    std::vector<bool> heard;
    void OnApplicationPause(bool paused) override { heard.push_back(paused); }
};

// Coordinates are SDL's, with y counted down from the top of the window. The which field stays
// zero rather than SDL_TOUCH_MOUSEID, so the event reads as a real mouse and not as one SDL made
// from a touch.
SDL_Event MouseButton(bool down, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
}
// Only the absolute position is filled in. The relative fields xrel and yrel stay zero, so a delta
// that a test expects has to come from two successive positions.
SDL_Event MouseMotion(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}
// x and y are fractions of the window from 0 to 1, as SDL reports touches, not pixels. Every
// finger shares one touchId, so only fingerId tells them apart.
SDL_Event Finger(Uint32 type, SDL_FingerID finger, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 7;
    e.tfinger.fingerId = finger;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}
// Only the scancode is set and keysym.sym stays zero, so a key has to be recognised by its place
// on the keyboard and not by the letter printed on it.
SDL_Event Key(bool down, SDL_Scancode code, bool repeat = false) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.scancode = code;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}
SDL_Event WindowEvent(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
}

// Each test feeds events to its own SdlInput, mostly through Handle, and reads the outcome from
// the engine's static Input and Screen or from the SdlInput itself. Touch and key results are read
// after Frame(), since phases and presses belong to a frame.
class SdlInputTest : public testsupport::EngineFixture {
protected:
    // The size matters to the expected numbers: mouse y is flipped against 720 and finger
    // fractions are scaled by 1280 and 720. The F11 test also relies on starting in windowed mode.
    void SetUp() override {
        EngineFixture::SetUp();
        engine::Screen::width = 1280;
        engine::Screen::height = 720;
        engine::Screen::fullScreen = false;
        EmptyScene();
    }
    // Screen is static and outlives the fixture, so a switch made by a test must not leak into the
    // next one.
    void TearDown() override {
        engine::Screen::fullScreen = false;
        EngineFixture::TearDown();
    }
    static void Frame() { testsupport::StepFrames(1); }
    // Returns null when that finger has no touch in the current frame, hence the ASSERT_NE before
    // a first dereference. Look the touch up again after each Frame() instead of keeping the
    // pointer.
    static const engine::Touch* FingerTouch(int id) {
        for (const engine::Touch& t : Input::Touches())
            if (t.fingerId == id) return &t;
        return nullptr;
    }
    SdlInput input;
};

TEST_F(SdlInputTest, TheLeftMouseButtonIsFingerZeroAndHoveringMovesNothing) {
    input.Handle(MouseMotion(50, 50));  // hovering
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);

    input.Handle(MouseButton(true, 100, 200));
    Frame();
    ASSERT_NE(FingerTouch(0), nullptr);
    EXPECT_EQ(FingerTouch(0)->phase, TouchPhase::Began);
    // SDL's y of 200 from the top becomes 720 - 200 = 520 from the bottom.
    EXPECT_EQ(FingerTouch(0)->position, Vec2(100, 520));

    input.Handle(MouseMotion(130, 180));
    Frame();
    EXPECT_EQ(FingerTouch(0)->phase, TouchPhase::Moved);
    // The pointer went from (100, 200) to (130, 180), which is (100, 520) to (130, 540) in the
    // game's coordinates. Moving up the window is therefore a positive y delta.
    EXPECT_EQ(FingerTouch(0)->deltaPosition, Vec2(30, 20));

    input.Handle(MouseButton(true, 130, 180, SDL_BUTTON_RIGHT));  // only the left button touches
    input.Handle(MouseButton(false, 130, 180));
    Frame();
    EXPECT_EQ(FingerTouch(0)->phase, TouchPhase::Ended);
    // With the button up this is hovering again: the ended touch has left the list and the motion
    // must not start another.
    input.Handle(MouseMotion(300, 300));
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(SdlInputTest, TouchFingersAreNumberedFromOneAndTheirNumbersComeBack) {
    // SDL's finger ids can be any number, while the game sees small ones. They begin at 1 because
    // 0 belongs to the mouse.
    input.Handle(Finger(SDL_FINGERDOWN, 1001, 0.25f, 0.5f));
    input.Handle(Finger(SDL_FINGERDOWN, 1002, 0.75f, 0.25f));
    Frame();
    ASSERT_EQ(Input::touchCount(), 2);
    ASSERT_NE(FingerTouch(1), nullptr);
    ASSERT_NE(FingerTouch(2), nullptr);
    // 0.25 * 1280 = 320 and 720 - 0.5 * 720 = 360; the second finger gives 960 and 720 - 180 =
    // 540.
    EXPECT_EQ(FingerTouch(1)->position, Vec2(320, 360));
    EXPECT_EQ(FingerTouch(2)->position, Vec2(960, 540));

    input.Handle(Finger(SDL_FINGERMOTION, 1002, 0.5f, 0.25f));
    input.Handle(Finger(SDL_FINGERUP, 1001, 0.25f, 0.5f));
    Frame();
    EXPECT_EQ(FingerTouch(1)->phase, TouchPhase::Ended);
    EXPECT_EQ(FingerTouch(2)->phase, TouchPhase::Moved);
    // One more frame drops the ended touch, so a touch numbered 1 after this can only be the new
    // finger.
    Frame();

    // A new finger takes the free number 1; the one still down keeps 2.
    input.Handle(Finger(SDL_FINGERDOWN, 1003, 0.1f, 0.1f));
    Frame();
    ASSERT_NE(FingerTouch(1), nullptr);
    EXPECT_EQ(FingerTouch(1)->phase, TouchPhase::Began);
    EXPECT_EQ(FingerTouch(2)->phase, TouchPhase::Stationary);
    // A lift from a finger never seen going down is ignored.
    input.Handle(Finger(SDL_FINGERUP, 4242, 0.5f, 0.5f));
    Frame();
    // The two are fingers 1003 and 1002; the stray lift neither ended one nor added a third.
    EXPECT_EQ(Input::touchCount(), 2);
}

TEST_F(SdlInputTest, KeysMapByPositionAndRepeatsAreIgnored) {
    struct Case {
        SDL_Scancode code;
        KeyCode key;
    };
    // The digits need both ends and the zero: SDL's scancodes run 1 to 9 and then 0, so counting
    // up from a zero key would be wrong. Two scancodes lead to Escape, the second being the back
    // key of Android devices. A key with no counterpart gives None.
    const std::vector<Case> cases = {
        {SDL_SCANCODE_ESCAPE, KeyCode::Escape}, {SDL_SCANCODE_AC_BACK, KeyCode::Escape},
        {SDL_SCANCODE_W, KeyCode::W},           {SDL_SCANCODE_A, KeyCode::A},
        {SDL_SCANCODE_Z, KeyCode::Z},           {SDL_SCANCODE_SPACE, KeyCode::Space},
        {SDL_SCANCODE_LEFT, KeyCode::LeftArrow}, {SDL_SCANCODE_DOWN, KeyCode::DownArrow},
        {SDL_SCANCODE_1, KeyCode::Alpha1},       {SDL_SCANCODE_9, KeyCode::Alpha9},
        {SDL_SCANCODE_0, KeyCode::Alpha0},       {SDL_SCANCODE_RETURN, KeyCode::Return},
        {SDL_SCANCODE_LSHIFT, KeyCode::LeftShift}, {SDL_SCANCODE_F1, KeyCode::None},
    };
    for (const Case& c : cases) EXPECT_EQ(SdlInput::KeyFromScancode(c.code), c.key) << SDL_GetScancodeName(c.code);

    input.Handle(Key(true, SDL_SCANCODE_ESCAPE));
    Frame();
    EXPECT_TRUE(Input::BackPressed());
    input.Handle(Key(true, SDL_SCANCODE_ESCAPE, true));  // held down: the system repeats it
    Frame();
    // If a repeat counted as a new press, holding the key would go back again and again. GetKey
    // stays true because the key is still down.
    EXPECT_FALSE(Input::BackPressed());
    EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
    input.Handle(Key(false, SDL_SCANCODE_ESCAPE));
    Frame();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
}

TEST_F(SdlInputTest, F11SwitchesFullScreenBothWays) {
    // No frame is stepped here: the flag flips inside Handle, on the press alone. If the release
    // flipped it too, the first check would find it false again.
    input.Handle(Key(true, SDL_SCANCODE_F11));
    input.Handle(Key(false, SDL_SCANCODE_F11));
    EXPECT_TRUE(engine::Screen::fullScreen);
    input.Handle(Key(true, SDL_SCANCODE_F11));
    EXPECT_FALSE(engine::Screen::fullScreen);
}

TEST_F(SdlInputTest, LosingFocusOrMinimisingPausesTheAppOnceUntilItIsBack) {
    // The listener has to sit on an object in the scene to be told. No frame is stepped in this
    // test, so the calls reach it from within Handle.
    auto* listener = engine::GameObject::Create("Notifications")->AddComponent<PauseListener>();
    input.Handle(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    input.Handle(WindowEvent(SDL_WINDOWEVENT_MINIMIZED));  // still paused: no second call
    EXPECT_TRUE(input.Paused());
    input.Handle(WindowEvent(SDL_WINDOWEVENT_RESTORED));  // shown again, but not yet focused
    input.Handle(WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
    EXPECT_FALSE(input.Paused());
    // Focus is not lost this time, so being restored is enough to resume without a focus event.
    input.Handle(WindowEvent(SDL_WINDOWEVENT_MINIMIZED));
    input.Handle(WindowEvent(SDL_WINDOWEVENT_RESTORED));
    EXPECT_EQ(listener->heard, (std::vector<bool>{true, false, true, false}));
}

TEST_F(SdlInputTest, LosingFocusCancelsAHeldMousePress) {
    input.Handle(MouseButton(true, 100, 100));
    Frame();
    input.Handle(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    Frame();
    ASSERT_NE(FingerTouch(0), nullptr);
    // Canceled and not Ended, so the game can tell an interrupted press from a finished one.
    EXPECT_EQ(FingerTouch(0)->phase, TouchPhase::Canceled);
    input.Handle(MouseButton(false, 100, 100));  // the release that follows belongs to nothing
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(SdlInputTest, ClosingTheWindowAsksToEnd) {
    // Handle only records the wish to close; ending the program is left to whoever asks
    // CloseRequested().
    EXPECT_FALSE(input.CloseRequested());
    input.Handle(WindowEvent(SDL_WINDOWEVENT_CLOSE));
    EXPECT_TRUE(input.CloseRequested());
}

TEST_F(SdlInputTest, StickReadingsHaveADeadZoneAndStillReachTheEnds) {
    struct Case {
        int raw;
        float value;
    };
    // Readings of 3000 and -4000 are about 0.09 and -0.12 of full travel and count as rest. The
    // last case fits a dead zone of 0.15 with the remainder stretched evenly: (0.575 - 0.15) / (1
    // - 0.15) = 0.5. The negative end reaches one step further than the positive one, yet must
    // give -1.
    for (Case c : {Case{0, 0}, Case{3000, 0}, Case{-4000, 0}, Case{32767, 1}, Case{-32768, -1},
                   Case{static_cast<int>(32767 * 0.575f), 0.5f}}) {
        EXPECT_NEAR(SdlInput::AxisValue(c.raw), c.value, 1e-3f) << c.raw;
    }
}

// Owns one virtual joystick from construction to Unplug or destruction. If SDL cannot make it,
// joystick stays null, so check Plugged() before using Axis or Button.
class VirtualPad {
public:
    VirtualPad() {
        SDL_VirtualJoystickDesc desc;
        SDL_zero(desc);
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        // The counts cover SDL's whole controller enums, so Axis and Button can pass enum values
        // straight through as joystick indices.
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "Test Pad";
        index = SDL_JoystickAttachVirtualEx(&desc);
        if (index >= 0) joystick = SDL_JoystickOpen(index);
    }
    ~VirtualPad() { Unplug(); }
    bool Plugged() const { return joystick != nullptr; }
    // SDL holds back a value set on a virtual joystick until the next update, so the update
    // follows at once; Button does the same.
    void Axis(SDL_GameControllerAxis axis, Sint16 value) {
        SDL_JoystickSetVirtualAxis(joystick, axis, value);
        SDL_JoystickUpdate();
    }
    void Button(SDL_GameControllerButton button, bool down) {
        SDL_JoystickSetVirtualButton(joystick, button, down ? 1 : 0);
        SDL_JoystickUpdate();
    }
    // Harmless to call twice: the null joystick stops the destructor from detaching again after a
    // test has unplugged the pad itself.
    void Unplug() {
        if (!joystick) return;
        SDL_JoystickClose(joystick);
        SDL_JoystickDetachVirtual(index);
        joystick = nullptr;
    }

private:
    int index = -1;
    SDL_Joystick* joystick = nullptr;
};

TEST_F(SdlInputTest, AControllerPluggedInWhileRunningDrivesAndLetsGoWhenUnplugged) {
    VirtualPad pad;
    if (!pad.Plugged()) GTEST_SKIP() << "SDL could not make a virtual controller: " << SDL_GetError();
    // These events come from SDL itself and not from a test's hands, so Poll has to run before the
    // controller is known.
    input.Poll();
    EXPECT_EQ(input.ControllerCount(), 1);

    pad.Axis(SDL_CONTROLLER_AXIS_LEFTX, -32768);
    pad.Axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    pad.Button(SDL_CONTROLLER_BUTTON_A, true);
    pad.Button(SDL_CONTROLLER_BUTTON_BACK, true);
    input.Poll();
    Frame();
    EXPECT_TRUE(Input::GamepadConnected());
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), -1);
    // The right trigger pressed fully drives Vertical to 1, while the stick pushed left gives
    // Horizontal -1.
    EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), 1);
    EXPECT_TRUE(Input::GetGamepadButtonDown(engine::GamepadButton::A));
    EXPECT_TRUE(Input::BackPressed());  // the controller's back button is the back key

    // Nothing was released first: stick, trigger and both buttons are still held. The checks below
    // show that unplugging lets go of them all, including the Escape key held through the back
    // button.
    pad.Unplug();
    input.Poll();
    Frame();
    EXPECT_EQ(input.ControllerCount(), 0);
    EXPECT_FALSE(Input::GamepadConnected());
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 0);
    EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), 0);
    EXPECT_FALSE(Input::GetGamepadButton(engine::GamepadButton::A));
    EXPECT_FALSE(Input::GetKey(KeyCode::Escape));
}

}  // namespace
}  // namespace platformtest
