// The game's window: resizable, landscape, 1280x720 by default, with an OpenGL 3.3 core context
// and vsync. Full screen (the desktop's size) can be entered and left while running.
#pragma once
#include <memory>
#include <string>

#include <glm/vec2.hpp>

struct SDL_Window;

namespace engine {

struct WindowOptions {
    std::string title = "Dino Haul";
    int width = 1280;  ///< px
    int height = 720;  ///< px
    bool fullScreen = false;
    bool vsync = true;
    bool hidden = false;  ///< never shown (tests)
};

class SdlWindow {
public:
    /// Opens the window and makes its GL context current; null with the reason in `error`.
    static std::unique_ptr<SdlWindow> Open(const WindowOptions& options, std::string& error);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    void SetFullScreen(bool on);
    bool IsFullScreen() const { return fullScreen; }
    /// The GL framebuffer's size in px.
    glm::ivec2 DrawableSize() const;
    /// The window's size in the desktop's units (mouse coordinates).
    glm::ivec2 WindowSize() const;
    /// Presents the frame.
    void Swap();
    /// The display's refresh rate in Hz (60 when it does not say).
    int RefreshRate() const;
    bool VsyncOn() const { return vsync; }
    unsigned Id() const;
    SDL_Window* Handle() const { return window; }

private:
    SdlWindow() = default;
    SDL_Window* window = nullptr;
    void* context = nullptr;  ///< SDL_GLContext
    bool fullScreen = false;
    bool vsync = false;
    glm::ivec2 windowedSize{0};  ///< to come back to on leaving full screen
};

}  // namespace engine
