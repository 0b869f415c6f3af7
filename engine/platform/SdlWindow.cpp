#include "engine/platform/SdlWindow.h"

#include <SDL.h>
#include <stdlib.h>

#include "engine/core/Log.h"

namespace engine {

namespace {

/// The game takes no text input, so X11's input method never composes anything; yet opening it
/// reads the locale's compose table (half a megabyte of text, several milliseconds) at every
/// start. While the video system starts, and unless the player named a table, an empty one is
/// named instead; programs the game starts later see the environment as it was. The game has
/// no other thread yet, so nothing reads the environment meanwhile.
class EmptyComposeTable {
public:
    EmptyComposeTable() : named(!std::getenv("XCOMPOSEFILE")) {
        if (named) setenv("XCOMPOSEFILE", "/dev/null", 0);
    }
    ~EmptyComposeTable() {
        if (named) unsetenv("XCOMPOSEFILE");
    }
    EmptyComposeTable(const EmptyComposeTable&) = delete;
    EmptyComposeTable& operator=(const EmptyComposeTable&) = delete;

private:
    bool named;
};

bool StartVideo() {
    EmptyComposeTable noCompose;
    return SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
}

}  // namespace

std::unique_ptr<SdlWindow> SdlWindow::Open(const WindowOptions& options, std::string& error) {
    // A phone build keeps the game sideways; a desktop ignores the hint.
    SDL_SetHint(SDL_HINT_ORIENTATIONS, "LandscapeLeft LandscapeRight");
    if (!StartVideo()) {
        error = std::string("cannot start the video system: ") + SDL_GetError();
        return nullptr;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    if (options.fullScreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    std::unique_ptr<SdlWindow> w(new SdlWindow());
    w->window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                                 options.height, flags);
    if (!w->window) {
        error = std::string("cannot open the window: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return nullptr;
    }
    w->context = SDL_GL_CreateContext(w->window);
    if (!w->context) {
        error = std::string("cannot create an OpenGL 3.3 core context: ") + SDL_GetError();
        return nullptr;  // the destructor closes the window
    }
    SDL_GL_MakeCurrent(w->window, static_cast<SDL_GLContext>(w->context));
    // Adaptive vsync lets a late frame through at once instead of waiting a whole refresh.
    if (options.vsync) w->vsync = SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0;
    else SDL_GL_SetSwapInterval(0);
    SDL_SetWindowMinimumSize(w->window, 640, 360);
    w->fullScreen = options.fullScreen;
    return w;
}

SdlWindow::~SdlWindow() {
    if (context) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context));
    if (window) SDL_DestroyWindow(window);
#if defined(__SANITIZE_ADDRESS__)
    // Sanitizer builds keep the display and GL driver loaded until the process ends: once the
    // driver is unloaded, the leak checker can no longer tell its own memory from ours.
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
#else
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
#endif
}

void SdlWindow::SetFullScreen(bool on) {
    if (on == fullScreen) return;
    if (on) windowedSize = WindowSize();
    if (SDL_SetWindowFullscreen(window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Log::Warning(std::string("Full screen could not be ") + (on ? "entered: " : "left: ") + SDL_GetError());
        return;
    }
    fullScreen = on;
    // Without a window manager nobody gives the window its old size back.
    if (!on && windowedSize.x > 0 && WindowSize() != windowedSize) SDL_SetWindowSize(window, windowedSize.x, windowedSize.y);
}

glm::ivec2 SdlWindow::DrawableSize() const {
    glm::ivec2 size{0};
    SDL_GL_GetDrawableSize(window, &size.x, &size.y);
    return size;
}

glm::ivec2 SdlWindow::WindowSize() const {
    glm::ivec2 size{0};
    SDL_GetWindowSize(window, &size.x, &size.y);
    return size;
}

void SdlWindow::Swap() { SDL_GL_SwapWindow(window); }

int SdlWindow::RefreshRate() const {
    SDL_DisplayMode mode;
    if (SDL_GetWindowDisplayMode(window, &mode) == 0 && mode.refresh_rate > 0) return mode.refresh_rate;
    return 60;
}

unsigned SdlWindow::Id() const { return SDL_GetWindowID(window); }

}  // namespace engine
