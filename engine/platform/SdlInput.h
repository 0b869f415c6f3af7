// Turns the window's events into the engine's input queue: the mouse as finger 0, touch fingers
// as 1 and up, keys (Escape is the back key, F11 switches full screen), game controllers with
// hot-plug, and the window's focus and minimising as the application's pause.
#pragma once
#include <cstdint>
#include <map>
#include <utility>

#include <glm/vec2.hpp>

#include "engine/core/Input.h"

union SDL_Event;

namespace engine {

class SdlWindow;

class SdlInput {
public:
    /// Without a window, positions are taken as pixels already (tests).
    explicit SdlInput(SdlWindow* window = nullptr);
    ~SdlInput();
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;

    /// Handles every waiting event.
    void Poll();
    /// Handles one event.
    void Handle(const SDL_Event& event);

    /// The window was closed (or the system asked the app to end).
    bool CloseRequested() const { return closeRequested; }
    bool Paused() const { return paused; }
    bool Minimised() const { return minimised; }
    /// Game controllers plugged in now.
    int ControllerCount() const { return static_cast<int>(controllers.size()); }

    /// The key the engine knows for a keyboard scancode, KeyCode::None for the rest.
    static KeyCode KeyFromScancode(int scancode);
    /// A stick or trigger reading (-32768..32767) as -1..1, with a small dead zone around rest.
    static float AxisValue(int raw);
    static constexpr float deadZone = 0.15f;

private:
    glm::vec2 ToPixels(float windowX, float windowY) const;
    int FingerFor(std::int64_t touch, std::int64_t finger, bool create);
    void SetFocus(bool focused);
    void SetMinimised(bool value);
    void UpdatePause();
    void OpenController(int deviceIndex);
    void CloseController(std::int32_t instanceId);
    void SendAxes();

    SdlWindow* window;
    bool closeRequested = false;
    bool focused = true;
    bool minimised = false;
    bool paused = false;
    bool mouseDown = false;
    std::map<std::pair<std::int64_t, std::int64_t>, int> fingers;  ///< SDL touch and finger to engine finger
    std::map<std::int32_t, void*> controllers;  ///< SDL_GameController by joystick instance
    std::int32_t activeController = -1;  ///< the one last touched; its sticks drive the game
    bool startedControllers = false;
};

}  // namespace engine
