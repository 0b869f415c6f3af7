// SDL window and context for the pixel tests.
#include "GlTestContext.h"

#include <cstdlib>

#include <SDL.h>

namespace rendertest {

GlTestContext& GlTestContext::Get() {
    static GlTestContext core(false);
    return core.MakeCurrent();
}

GlTestContext& GlTestContext::GetEs() {
    static GlTestContext es(true);
    return es.MakeCurrent();
}

GlTestContext& GlTestContext::MakeCurrent() {
    if (ok) {
        SDL_GL_MakeCurrent(static_cast<SDL_Window*>(window), static_cast<SDL_GLContext>(context));
    }
    return *this;
}

GlTestContext::GlTestContext(bool es) {
    if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr) {
        error = "no display (run the tests under xvfb-run)";
        return;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("SDL video did not start: ") + SDL_GetError();
        return;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_Window* w = SDL_CreateWindow("render tests", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height,
                                     SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (w == nullptr) {
        error = std::string("no OpenGL window: ") + SDL_GetError();
        return;
    }
    SDL_GLContext c = SDL_GL_CreateContext(w);
    if (c == nullptr) {
        error = std::string(es ? "no OpenGL ES 3.0 context: " : "no OpenGL 3.3 core context: ") + SDL_GetError();
        SDL_DestroyWindow(w);
        return;
    }
    window = w;
    context = c;
    ok = true;
}

// The windows and contexts stay until the process ends: unloading the GL driver at exit would leave the leak
// checker of sanitizer builds looking at driver memory it can no longer name.
GlTestContext::~GlTestContext() = default;

}  // namespace rendertest

/// Leak-checker suppressions for sanitizer builds: memory the system's display and GL libraries keep for the
/// life of the process is theirs, not ours.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n"
           "leak:libX11.so\n"
           "leak:libGLX_mesa.so\n"
           "leak:libGLX.so\n"
           "leak:swrast_dri.so\n"
           "leak:libgallium\n"
           "leak:libLLVM\n"
           "leak:libSDL2\n";
}
