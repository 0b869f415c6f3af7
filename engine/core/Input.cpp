/*
 * Collects raw pointer, key and gamepad button events in a queue and replays them once per frame
 * into the state that the rest of the program reads. BeginFrame does the replay: it clears last
 * frame's edges, drops finished fingers, applies the queue and rebuilds the touch list and mouse
 * values. Touch, key and mouse queries read that result, so their answers hold still until the
 * next BeginFrame or Reset. Gamepad axes, tilt and the back key's taker bypass the queue and
 * change at once. All of it shares one InputState, which has no lock.
 */
#include "engine/core/Input.h"

#include <algorithm>
#include <array>
#include <map>

#include "engine/core/Screen.h"

namespace engine {

namespace {
// Indexed by KeyCode value, so the order must match the enum. The assert below catches a missing
// or extra name, but not two swapped ones.
const char* const keyNames[] = {
    "None", "Escape", "Space", "Return", "Tab", "Backspace", "LeftArrow", "RightArrow", "UpArrow", "DownArrow",
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R", "S", "T", "U", "V",
    "W", "X", "Y", "Z", "Alpha0", "Alpha1", "Alpha2", "Alpha3", "Alpha4", "Alpha5", "Alpha6", "Alpha7", "Alpha8",
    "Alpha9", "LeftShift", "LeftControl", "F11"};
static_assert(sizeof(keyNames) / sizeof(keyNames[0]) == static_cast<size_t>(KeyCode::Count));

// One record for all event kinds; only the fields that belong to its kind mean anything. The
// pointer methods fill it by position, so kind, finger and pos must stay the first three members.
struct RawEvent {
    enum Kind { Down, Move, Up, Cancel, Key, PadButton } kind;
    int finger = 0;
    Vec2 pos{0};
    KeyCode key = KeyCode::None;
    bool down = false;
    GamepadButton button = GamepadButton::A;
};

// The began, ended and cancelled flags each last one frame. A lifted finger stays in the map for
// the frame that reports its end, and the next BeginFrame erases it.
struct Finger {
    Vec2 pos{0};
    Vec2 lastFramePos{0};
    bool down = false;
    bool began = false;
    bool ended = false;
    bool cancelled = false;
};

struct InputState {
    std::vector<RawEvent> queue;
    std::map<int, Finger> fingers;
    std::vector<Touch> touches;
    // Held lasts across frames, while pressed and released are edges that BeginFrame clears before
    // it replays the queue.
    std::array<bool, static_cast<size_t>(KeyCode::Count)> held{}, pressed{}, released{};
    std::array<bool, static_cast<size_t>(GamepadButton::Count)> padHeld{}, padPressed{}, padReleased{};
    Vec2 mouse{0}, mouseDelta{0};
    float padX = 0, padY = 0, padThrottle = 0, padBrake = 0;
    bool padConnected = false;
    float tilt = 0;
    bool tiltAvailable = false;
    bool padUsedLast = false;
    // Only compared as an address, never dereferenced.
    const void* backTaker = nullptr;
    bool backSpent = false;  ///< this frame's back press went to a taker that has let go since
};
InputState& I() {
    static InputState s;
    return s;
}
// Flips y from top-left to bottom-left origin: with a height of 1080, y 100 becomes 980. It runs
// when the event is queued, so the height of that moment counts.
Vec2 ToScreen(Vec2 windowPos) { return {windowPos.x, static_cast<float>(Screen::height) - windowPos.y}; }
size_t K(KeyCode k) { return static_cast<size_t>(k); }
size_t B(GamepadButton b) { return static_cast<size_t>(b); }
}  // namespace

KeyCode KeyCodeFromName(const std::string& name) {
    for (size_t i = 1; i < static_cast<size_t>(KeyCode::Count); ++i)
        if (name == keyNames[i]) return static_cast<KeyCode>(i);
    // A single lower-case letter also works: "d" is A + 3, which is D. This needs A to Z to stay
    // consecutive in the enum. Longer names must match case exactly.
    if (name.size() == 1 && name[0] >= 'a' && name[0] <= 'z') return static_cast<KeyCode>(K(KeyCode::A) + (name[0] - 'a'));
    return KeyCode::None;
}

const char* KeyCodeName(KeyCode key) { return keyNames[K(key)]; }

void Input::QueuePointerDown(int f, Vec2 p) { I().queue.push_back({RawEvent::Down, f, ToScreen(p)}); }
void Input::QueuePointerMove(int f, Vec2 p) { I().queue.push_back({RawEvent::Move, f, ToScreen(p)}); }
void Input::QueuePointerUp(int f, Vec2 p) { I().queue.push_back({RawEvent::Up, f, ToScreen(p)}); }
void Input::QueuePointerCancel(int f) { I().queue.push_back({RawEvent::Cancel, f, {}}); }
void Input::QueueKey(KeyCode key, bool down) {
    RawEvent e{RawEvent::Key};
    e.key = key;
    e.down = down;
    I().queue.push_back(e);
}

void Input::QueueGamepadButton(GamepadButton button, bool down) {
    RawEvent e{RawEvent::PadButton};
    e.button = button;
    e.down = down;
    I().queue.push_back(e);
}

void Input::SetGamepadAxes(float x, float y, float rt, float lt, bool connected) {
    InputState& s = I();
    s.padX = x;
    s.padY = y;
    s.padThrottle = rt;
    s.padBrake = lt;
    s.padConnected = connected;
    // The thresholds keep a slightly drifting stick or trigger from marking the gamepad as the
    // device in use. They affect only this flag; the stored axes keep their small values.
    if (connected && (std::abs(x) > 0.2f || std::abs(y) > 0.2f || rt > 0.1f || lt > 0.1f)) s.padUsedLast = true;
}

void Input::SetTilt(float across, bool available) {
    I().tilt = Math::Clamp(across, -1, 1);
    I().tiltAvailable = available;
}
bool Input::TiltAvailable() { return I().tiltAvailable; }
float Input::Tilt() { return I().tiltAvailable ? I().tilt : 0; }

bool Input::GamepadInUse() { return I().padConnected && I().padUsedLast; }
bool Input::GamepadConnected() { return I().padConnected; }
Vec2 Input::GamepadStick() { return I().padConnected ? Vec2(I().padX, I().padY) : Vec2(0); }

// Call it once per frame, before anything reads input: a second call in the same frame would wipe
// the pressed and released edges.
void Input::BeginFrame() {
    InputState& s = I();
    s.pressed.fill(false);
    s.released.fill(false);
    s.padPressed.fill(false);
    s.padReleased.fill(false);
    s.backSpent = false;
    // Fingers that ended last frame are gone now.
    for (auto it = s.fingers.begin(); it != s.fingers.end();) {
        if (it->second.ended || it->second.cancelled) it = s.fingers.erase(it);
        else {
            it->second.began = false;
            // Taken before the replay, so the delta covers all of this frame's moves together.
            it->second.lastFramePos = it->second.pos;
            ++it;
        }
    }
    // A finger that goes down and up within one frame keeps its up for the next frame, so every
    // touch is seen as Began at least once.
    std::vector<RawEvent> later;
    for (const RawEvent& e : s.queue) {
        if (e.kind == RawEvent::Key) {
            // Only a change of the held state makes an edge, so a key that auto-repeats while held
            // counts as one press. Down and up within one frame set both pressed and released.
            if (e.down && !s.held[K(e.key)]) s.pressed[K(e.key)] = true;
            if (!e.down && s.held[K(e.key)]) s.released[K(e.key)] = true;
            s.held[K(e.key)] = e.down;
            if (e.down) s.padUsedLast = false;
            continue;
        }
        if (e.kind == RawEvent::PadButton) {
            if (e.down && !s.padHeld[B(e.button)]) s.padPressed[B(e.button)] = true;
            if (!e.down && s.padHeld[B(e.button)]) s.padReleased[B(e.button)] = true;
            s.padHeld[B(e.button)] = e.down;
            if (e.down) s.padUsedLast = true;
            continue;
        }
        auto found = s.fingers.find(e.finger);
        // Once one event of a finger is held back, its later ones must wait too, or they would
        // overtake it.
        bool deferred = !later.empty() && std::any_of(later.begin(), later.end(), [&](auto& l) { return l.finger == e.finger; });
        if (deferred) {
            later.push_back(e);
            continue;
        }
        switch (e.kind) {
            case RawEvent::Down: {
                Finger f;
                f.pos = f.lastFramePos = e.pos;
                f.down = f.began = true;
                s.fingers[e.finger] = f;
                break;
            }
            case RawEvent::Move:
                // Moves of a finger that is not down are dropped, so a mouse hovering with no
                // button held does not change mousePosition.
                if (found != s.fingers.end()) found->second.pos = e.pos;
                break;
            case RawEvent::Up:
            case RawEvent::Cancel:
                if (found == s.fingers.end()) break;
                if (found->second.began) {
                    later.push_back(e);
                    break;
                }
                // The lift position completes the last delta. A Cancel carries no real position,
                // so the finger stays where it was.
                if (e.kind == RawEvent::Up) found->second.pos = e.pos;
                found->second.down = false;
                (e.kind == RawEvent::Up ? found->second.ended : found->second.cancelled) = true;
                break;
            case RawEvent::Key:
            case RawEvent::PadButton: break;
        }
    }
    // Only the held-back events remain, ahead of whatever is queued next.
    s.queue = std::move(later);

    s.touches.clear();
    // The map orders touches by finger id, not by the time they landed.
    for (auto& [id, f] : s.fingers) {
        Touch t;
        t.fingerId = id;
        t.position = f.pos;
        t.deltaPosition = f.pos - f.lastFramePos;
        // Began comes first, so a finger that lands and moves within one frame still reports
        // Began, with the movement in its delta.
        if (f.began) t.phase = TouchPhase::Began;
        else if (f.ended) t.phase = TouchPhase::Ended;
        else if (f.cancelled) t.phase = TouchPhase::Canceled;
        else if (glm::length(t.deltaPosition) > 0) t.phase = TouchPhase::Moved;
        else t.phase = TouchPhase::Stationary;
        s.touches.push_back(t);
        // Not reset when finger 0 lifts, so mousePosition keeps the last known place.
        if (id == 0) s.mouse = f.pos;
    }
    // The pointer axes follow the mouse while its button is held, else the first finger on the
    // glass. Where a press lands is not a movement: the pointer may have been anywhere before it.
    const Finger* pointer = nullptr;
    if (auto zero = s.fingers.find(0); zero != s.fingers.end()) pointer = &zero->second;
    else if (!s.fingers.empty()) pointer = &s.fingers.begin()->second;
    s.mouseDelta = pointer && !pointer->began ? pointer->pos - pointer->lastFramePos : Vec2(0);
}

int Input::touchCount() { return static_cast<int>(I().touches.size()); }
// An index outside the list throws std::out_of_range.
Touch Input::GetTouch(int index) { return I().touches.at(index); }
const std::vector<Touch>& Input::Touches() { return I().touches; }

static const Finger* Mouse() {
    auto it = I().fingers.find(0);
    return it == I().fingers.end() ? nullptr : &it->second;
}
bool Input::GetMouseButton(int button) {
    const Finger* m = Mouse();
    // The frame of the lift still counts as held, so it overlaps with GetMouseButtonUp. A
    // cancelled press does not. Buttons other than 0 are never down.
    return button == 0 && m && (m->down || m->ended);
}
bool Input::GetMouseButtonDown(int button) {
    const Finger* m = Mouse();
    return button == 0 && m && m->began;
}
bool Input::GetMouseButtonUp(int button) {
    const Finger* m = Mouse();
    return button == 0 && m && (m->ended || m->cancelled);
}
Vec2 Input::mousePosition() { return I().mouse; }

// Unknown axis names give 0.
float Input::GetAxis(const std::string& name) {
    InputState& s = I();
    auto key = [&](KeyCode k) { return s.held[K(k)] ? 1.0f : 0.0f; };
    auto pad = [&](GamepadButton b) { return s.padConnected && s.padHeld[B(b)] ? 1.0f : 0.0f; };
    // Not clamped: a movement of 25 pixels gives 2.5.
    if (name == "Mouse X") return s.mouseDelta.x / 10.0f;
    if (name == "Mouse Y") return s.mouseDelta.y / 10.0f;
    if (name == "Horizontal") {
        float v = key(KeyCode::RightArrow) + key(KeyCode::D) - key(KeyCode::LeftArrow) - key(KeyCode::A) +
                  pad(GamepadButton::DPadRight) - pad(GamepadButton::DPadLeft);
        // The stronger source wins instead of adding up: D held with the stick at -0.6 stays 1,
        // and with no key held the stick gives -0.6.
        if (s.padConnected && std::abs(s.padX) > std::abs(v)) v = s.padX;
        return Math::Clamp(v, -1, 1);
    }
    if (name == "Vertical") {
        float v = key(KeyCode::UpArrow) + key(KeyCode::W) - key(KeyCode::DownArrow) - key(KeyCode::S) +
                  pad(GamepadButton::DPadUp) - pad(GamepadButton::DPadDown);
        // The triggers oppose each other: 0.8 throttle with 0.3 brake gives 0.5. The stick's y
        // plays no part in this axis.
        float triggers = s.padThrottle - s.padBrake;
        if (s.padConnected && std::abs(triggers) > std::abs(v)) v = triggers;
        return Math::Clamp(v, -1, 1);
    }
    return 0;
}

bool Input::GetKey(KeyCode key) { return I().held[K(key)]; }
bool Input::GetKeyDown(KeyCode key) { return I().pressed[K(key)]; }
bool Input::GetKeyUp(KeyCode key) { return I().released[K(key)]; }
bool Input::GetGamepadButton(GamepadButton b) { return I().padHeld[B(b)]; }
bool Input::GetGamepadButtonDown(GamepadButton b) { return I().padPressed[B(b)]; }
bool Input::GetGamepadButtonUp(GamepadButton b) { return I().padReleased[B(b)]; }
bool Input::AnyKeyOrButtonDown() {
    const InputState& s = I();
    auto down = [](bool b) { return b; };
    return std::any_of(s.pressed.begin() + 1, s.pressed.end(), down) ||  // from 1: KeyCode::None is no key
           std::any_of(s.padPressed.begin(), s.padPressed.end(), down);
}

namespace {
// The bare key test, blind to takers; BackPressed and BackPressedFor each add their own condition.
bool BackKeyDown() { return Input::GetKeyDown(KeyCode::Escape) || Input::GetGamepadButtonDown(GamepadButton::B); }
}  // namespace

bool Input::BackPressed() { return !I().backTaker && !I().backSpent && BackKeyDown(); }
void Input::TakeBackKey(const void* taker) { I().backTaker = taker; }
void Input::ReleaseBackKey(const void* taker) {
    // A taker that was since replaced by another cannot release the new one's hold.
    if (I().backTaker != taker) return;
    I().backTaker = nullptr;
    // Without this, a taker that closes on the back press and lets go at once would let the game
    // see the same press in that frame.
    I().backSpent = true;
}
// The null test matters: with no taker set, a null argument would otherwise match.
bool Input::BackPressedFor(const void* taker) { return taker && I().backTaker == taker && BackKeyDown(); }

// Also forgets queued events, held keys and the back key's taker.
void Input::Reset() { I() = InputState(); }

}  // namespace engine
