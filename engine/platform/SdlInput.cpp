/*
 * Turns SDL events into the engine's own input: pointers, keys, gamepad buttons and axes, plus
 * pause and close requests. Poll hands each waiting event to Handle, which translates it and
 * queues the result with Input. Mouse and touches share one set of pointer numbers, and of several
 * controllers one at a time is active and supplies the axes. Focus and minimising are tracked
 * separately and joined into a single pause state, reported to the engine only when it changes.
 */
#include "engine/platform/SdlInput.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/platform/SdlWindow.h"

namespace engine {

namespace {
SDL_GameController* Pad(void* p) { return static_cast<SDL_GameController*>(p); }

// An unknown button also returns A, so the result means something only when known is true.
GamepadButton ButtonFrom(Uint8 b, bool& known) {
    known = true;
    switch (b) {
        case SDL_CONTROLLER_BUTTON_A: return GamepadButton::A;
        case SDL_CONTROLLER_BUTTON_B: return GamepadButton::B;
        case SDL_CONTROLLER_BUTTON_X: return GamepadButton::X;
        case SDL_CONTROLLER_BUTTON_Y: return GamepadButton::Y;
        case SDL_CONTROLLER_BUTTON_BACK: return GamepadButton::Back;
        case SDL_CONTROLLER_BUTTON_START: return GamepadButton::Start;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return GamepadButton::LeftShoulder;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return GamepadButton::RightShoulder;
        case SDL_CONTROLLER_BUTTON_DPAD_UP: return GamepadButton::DPadUp;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return GamepadButton::DPadDown;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return GamepadButton::DPadLeft;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return GamepadButton::DPadRight;
        default: known = false; return GamepadButton::A;
    }
}
}  // namespace

SdlInput::SdlInput(SdlWindow* window) : window(window) {
    // Touches arrive as touches and the mouse as the mouse, never one dressed as the other.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // Controllers already plugged in are announced as added once the subsystem starts.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) startedControllers = true;
    else Log::Warning(std::string("Game controllers are not available: ") + SDL_GetError());
}

SdlInput::~SdlInput() {
    // Controllers are closed while their subsystem still runs; quitting it comes last.
    for (auto& [id, pad] : controllers) SDL_GameControllerClose(Pad(pad));
    controllers.clear();
    if (startedControllers) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void SdlInput::Poll() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) Handle(e);
}

// With a window of 800 x 600 and a drawable of 1600 x 1200, (100, 50) becomes (200, 100). Without
// a window, or with an empty one, the position passes unchanged, which also avoids dividing by
// zero.
glm::vec2 SdlInput::ToPixels(float x, float y) const {
    if (!window) return {x, y};
    // The mouse speaks in window units; a high-density screen has more pixels than that.
    glm::ivec2 w = window->WindowSize(), d = window->DrawableSize();
    if (w.x <= 0 || w.y <= 0) return {x, y};
    return {x * static_cast<float>(d.x) / static_cast<float>(w.x), y * static_cast<float>(d.y) / static_cast<float>(w.y)};
}

// Gives a finger the same number from press to release, or -1 when it is unknown and create is
// false. With 1 and 2 held, lifting 1 frees it, and the next finger down becomes 1 again.
int SdlInput::FingerFor(std::int64_t touch, std::int64_t finger, bool create) {
    auto key = std::make_pair(touch, finger);
    if (auto it = fingers.find(key); it != fingers.end()) return it->second;
    if (!create) return -1;
    // The lowest free number from 1 up: 0 is the mouse, and phones reuse small finger ids.
    int id = 1;
    while (std::any_of(fingers.begin(), fingers.end(), [&](auto& f) { return f.second == id; })) ++id;
    fingers[key] = id;
    return id;
}

// Scancodes name a key's place on the keyboard, not the letter its layout prints there. Keys
// without a match give None, which Handle drops.
KeyCode SdlInput::KeyFromScancode(int sc) {
    // Both range shortcuts need KeyCode to list its letters and digits in the same unbroken order
    // as SDL. SDL puts 0 after 9, so it has its own case below.
    if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (sc - SDL_SCANCODE_A));
    if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha1) + (sc - SDL_SCANCODE_1));
    switch (sc) {
        case SDL_SCANCODE_0: return KeyCode::Alpha0;
        case SDL_SCANCODE_ESCAPE: return KeyCode::Escape;
        case SDL_SCANCODE_AC_BACK: return KeyCode::Escape;  // a phone's back key
        case SDL_SCANCODE_SPACE: return KeyCode::Space;
        case SDL_SCANCODE_RETURN: return KeyCode::Return;
        case SDL_SCANCODE_KP_ENTER: return KeyCode::Return;
        case SDL_SCANCODE_TAB: return KeyCode::Tab;
        case SDL_SCANCODE_BACKSPACE: return KeyCode::Backspace;
        case SDL_SCANCODE_LEFT: return KeyCode::LeftArrow;
        case SDL_SCANCODE_RIGHT: return KeyCode::RightArrow;
        case SDL_SCANCODE_UP: return KeyCode::UpArrow;
        case SDL_SCANCODE_DOWN: return KeyCode::DownArrow;
        case SDL_SCANCODE_LSHIFT: return KeyCode::LeftShift;
        case SDL_SCANCODE_LCTRL: return KeyCode::LeftControl;
        case SDL_SCANCODE_F11: return KeyCode::F11;
        default: return KeyCode::None;
    }
}

float SdlInput::AxisValue(int raw) {
    // The raw range is uneven, -32768 to 32767, so each side has its own divisor and both ends
    // reach exactly 1 in size.
    float v = static_cast<float>(raw) / (raw < 0 ? 32768.0f : 32767.0f);
    float a = std::abs(v);
    if (a <= deadZone) return 0;
    // Rescaled past the dead zone, so the stick still reaches every value from 0 to 1.
    return std::copysign((a - deadZone) / (1 - deadZone), v);
}

void SdlInput::Handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT: closeRequested = true; break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_CLOSE: closeRequested = true; break;
                case SDL_WINDOWEVENT_FOCUS_LOST: SetFocus(false); break;
                case SDL_WINDOWEVENT_FOCUS_GAINED: SetFocus(true); break;
                case SDL_WINDOWEVENT_MINIMIZED: SetMinimised(true); break;
                case SDL_WINDOWEVENT_RESTORED: SetMinimised(false); break;
                default: break;
            }
            break;
        case SDL_APP_WILLENTERBACKGROUND: SetMinimised(true); break;
        case SDL_APP_DIDENTERFOREGROUND: SetMinimised(false); break;

        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // Mouse events that SDL made from touches are skipped, as the finger events already
            // carry them; only the left button acts as a pointer.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            glm::vec2 p = ToPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            bool down = e.type == SDL_MOUSEBUTTONDOWN;
            // Lets through only real changes. After a lost focus has cancelled the press, the late
            // button-up finds mouseDown already false and is dropped.
            if (down == mouseDown) break;
            mouseDown = down;
            if (down) Input::QueuePointerDown(0, p);
            else Input::QueuePointerUp(0, p);
            break;
        }
        case SDL_MOUSEMOTION:
            // Only a held button is a finger on the glass; hovering moves nothing.
            if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown) break;
            Input::QueuePointerMove(0, ToPixels(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
            break;

        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Touch positions come as 0..1 of the window.
            glm::vec2 p{e.tfinger.x * static_cast<float>(Screen::width), e.tfinger.y * static_cast<float>(Screen::height)};
            // Only a press may create a number. A move or release of a finger whose press was not
            // seen gets -1 and is ignored.
            int id = FingerFor(e.tfinger.touchId, e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
            if (id < 0) break;
            if (e.type == SDL_FINGERDOWN) Input::QueuePointerDown(id, p);
            else if (e.type == SDL_FINGERMOTION) Input::QueuePointerMove(id, p);
            else {
                Input::QueuePointerUp(id, p);
                // The entry goes only after the release is queued, since the number is needed for
                // it and may be reused from then on.
                fingers.erase({e.tfinger.touchId, e.tfinger.fingerId});
            }
            break;
        }

        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // The system's key repeat is dropped, so holding a key queues a single press.
            if (e.key.repeat) break;
            KeyCode key = KeyFromScancode(e.key.keysym.scancode);
            if (key == KeyCode::None) break;
            bool down = e.type == SDL_KEYDOWN;
            Input::QueueKey(key, down);
            if (key == KeyCode::F11 && down) Screen::fullScreen = !Screen::fullScreen;
            break;
        }

        // The added event carries a device index, while removal, button and axis events carry an
        // instance id. OpenController converts one to the other, and the two must not be mixed.
        case SDL_CONTROLLERDEVICEADDED: OpenController(e.cdevice.which); break;
        case SDL_CONTROLLERDEVICEREMOVED: CloseController(e.cdevice.which); break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            bool known = false;
            GamepadButton b = ButtonFrom(e.cbutton.button, known);
            if (!known) break;
            bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
            // Using a button on another controller makes that one active, so play can move between
            // them without a setting.
            activeController = e.cbutton.which;
            Input::QueueGamepadButton(b, down);
            // The controller's back button is the phone's back key.
            if (b == GamepadButton::Back) Input::QueueKey(KeyCode::Escape, down);
            break;
        }
        case SDL_CONTROLLERAXISMOTION:
            // AxisValue gives 0 inside the dead zone, so a resting stick that trembles cannot take
            // over from the controller in use.
            if (std::abs(AxisValue(e.caxis.value)) > 0) activeController = e.caxis.which;
            // The active controller's axes are sent even inside the dead zone; otherwise a
            // released stick would never report its return to 0.
            if (e.caxis.which == activeController) SendAxes();
            break;
        default: break;
    }
}

// Losing focus cancels a held mouse press rather than releasing it, and clears mouseDown so that
// motion is ignored until the next press.
void SdlInput::SetFocus(bool value) {
    focused = value;
    // A finger cannot stay down on a window that lost focus: its press is cancelled.
    if (!value && mouseDown) {
        mouseDown = false;
        Input::QueuePointerCancel(0);
    }
    UpdatePause();
}

void SdlInput::SetMinimised(bool value) {
    minimised = value;
    UpdatePause();
}

// Paused while either cause holds, so both must end before play resumes. Minimising a window that
// also loses focus sends two events but one pause, because an unchanged state returns early.
void SdlInput::UpdatePause() {
    bool now = minimised || !focused;
    if (now == paused) return;
    paused = now;
    Engine::ApplicationPause(paused);
}

void SdlInput::OpenController(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex)) return;
    SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex);
    if (!pad) {
        Log::Warning(std::string("A game controller could not be opened: ") + SDL_GetError());
        return;
    }
    // The instance id stays with this connection and is the key in controllers.
    SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
    if (controllers.count(id)) {
        // Opening the same device again adds a reference in SDL; this close takes it back and
        // leaves the first handle valid.
        SDL_GameControllerClose(pad);  // announced twice; already open
        return;
    }
    controllers[id] = pad;
    // A negative id means no controller is active, so the first one opened is used at once; later
    // ones wait until they are touched.
    if (activeController < 0) activeController = id;
    Log::Info(std::string("Game controller connected: ") + (SDL_GameControllerName(pad) ? SDL_GameControllerName(pad) : "unnamed"));
    // Sends the state straight away, without waiting for a stick to move.
    SendAxes();
}

void SdlInput::CloseController(std::int32_t id) {
    auto it = controllers.find(id);
    if (it == controllers.end()) return;
    SDL_GameControllerClose(Pad(it->second));
    controllers.erase(it);
    Log::Info("Game controller disconnected");
    // An idle controller held nothing the game was using, so its removal needs no releases.
    if (id != activeController) return;
    // Let go of whatever the unplugged controller held, then hand over to another one.
    for (int b = 0; b < static_cast<int>(GamepadButton::Count); ++b)
        if (Input::GetGamepadButton(static_cast<GamepadButton>(b))) Input::QueueGamepadButton(static_cast<GamepadButton>(b), false);
    // Back also pressed Escape in Handle, so Escape needs a release of its own.
    if (Input::GetGamepadButton(GamepadButton::Back)) Input::QueueKey(KeyCode::Escape, false);
    activeController = controllers.empty() ? -1 : controllers.begin()->first;
    // Sends the new controller's sticks, or zeros and false if none is left, so the old one's last
    // values do not linger.
    SendAxes();
}

// Reads the current state of all four axes rather than the event's single value, so each call
// replaces the whole set.
void SdlInput::SendAxes() {
    auto it = controllers.find(activeController);
    if (it == controllers.end()) {
        Input::SetGamepadAxes(0, 0, 0, 0, false);
        return;
    }
    SDL_GameController* pad = Pad(it->second);
    auto axis = [&](SDL_GameControllerAxis a) { return AxisValue(SDL_GameControllerGetAxis(pad, a)); };
    // The stick's y grows downward in SDL; the game's up is positive.
    Input::SetGamepadAxes(axis(SDL_CONTROLLER_AXIS_LEFTX), -axis(SDL_CONTROLLER_AXIS_LEFTY),
                          std::max(0.0f, axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT)),
                          std::max(0.0f, axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT)), true);
}

}  // namespace engine
