// What the player does this frame: touches (the mouse acts as finger 0), keys, named axes and
// driving controls. The window (or a test, or the scripted player) queues raw events; the frame
// loop turns them into this frame's state before anything else runs.
#pragma once
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vec2 position{0};       ///< pixels from the bottom-left corner, as phone engines report them
    Vec2 deltaPosition{0};  ///< pixels moved since the last frame
    TouchPhase phase = TouchPhase::Began;
};

enum class KeyCode {
    None, Escape, Space, Return, Tab, Backspace,
    LeftArrow, RightArrow, UpArrow, DownArrow,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    LeftShift, LeftControl, F11,
    Count
};
/// Gamepad buttons by position (A is the bottom face button).
enum class GamepadButton { A, B, X, Y, Back, Start, LeftShoulder, RightShoulder, DPadUp, DPadDown, DPadLeft, DPadRight, Count };

/// "Escape", "Space", "LeftArrow", "W"...; KeyCode::None for an unknown name.
KeyCode KeyCodeFromName(const std::string& name);
const char* KeyCodeName(KeyCode key);

class Input {
public:
    // This frame's state.
    static int touchCount();
    static Touch GetTouch(int index);
    static const std::vector<Touch>& Touches();
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static Vec2 mousePosition();  ///< pixels from the bottom-left corner
    /// "Mouse X", "Mouse Y": pointer movement this frame (pixels / 10); "Horizontal",
    /// "Vertical": -1 to 1 from the arrows, WASD and a gamepad (left stick across, d-pad,
    /// triggers: right forward, left back).
    static float GetAxis(const std::string& name);
    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    /// Whether any key or gamepad button went down this frame (the mouse and touches aside).
    static bool AnyKeyOrButtonDown();
    /// The phone's back key: Escape on a desktop, a controller's B (its Back button arrives as Escape).
    /// False while something in front of the whole game has taken the key.
    static bool BackPressed();
    /// Something shown in front of the whole game (a full-screen ad) takes the back key while it
    /// shows, as a phone hands it to the screen on top: the game underneath no longer sees it,
    /// and the taker reads it with BackPressedFor. The last taker holds it.
    static void TakeBackKey(const void* taker);
    static void ReleaseBackKey(const void* taker);
    static bool BackPressedFor(const void* taker);

    // Raw events, queued until the next frame begins. Positions in pixels from the TOP-left
    // corner, as windows report them.
    static void QueuePointerDown(int fingerId, Vec2 windowPos);
    static void QueuePointerMove(int fingerId, Vec2 windowPos);
    static void QueuePointerUp(int fingerId, Vec2 windowPos);
    static void QueuePointerCancel(int fingerId);
    static void QueueKey(KeyCode key, bool down);
    /// Gamepad sticks and triggers, -1 to 1 (0 to 1 for triggers); held until changed.
    static void SetGamepadAxes(float leftX, float leftY, float rightTrigger, float leftTrigger, bool connected);
    static bool GamepadInUse();
    static bool GamepadConnected();
    /// The left stick, -1 to 1 each way, up positive.
    static Vec2 GamepadStick();
    static void QueueGamepadButton(GamepadButton button, bool down);
    static bool GetGamepadButton(GamepadButton button);
    static bool GetGamepadButtonDown(GamepadButton button);
    static bool GetGamepadButtonUp(GamepadButton button);

    /// The device's tilt across, -1 (left) to 1 (right), from its motion sensor; a desktop has none.
    static void SetTilt(float across, bool available);
    static bool TiltAvailable();
    static float Tilt();

    /// Turns the queued events into this frame's state. The frame loop calls it first.
    static void BeginFrame();
    static void Reset();
};

}  // namespace engine
