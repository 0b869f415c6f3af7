// The real window under a virtual display: an OpenGL 3.3 context, full screen in and out, and
// a page of the interface drawn by the GL device and written out as a screenshot.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/platform/WindowedLoop.h"
#include "engine/render/GlRenderDevice.h"
#include "engine/render/Texture.h"
#include "tests/support/EngineFixture.h"
#include "tests/ui/SampleInterface.h"

namespace platformtest {
namespace {

namespace fs = std::filesystem;
using engine::LoopEnd;
using engine::SdlWindow;
using engine::WindowedLoop;
using engine::WindowedOptions;

/// Runs a callback on a chosen frame.
class OnFrame : public engine::Component {
public:
    int at = 0;
    std::function<void()> action;
    int frames = 0;
    void Update() override {
        if (++frames == at && action) action();
    }
};

class WindowTest : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display: run the tests under xvfb-run (scripts/test.sh does)";
        EngineFixture::SetUp();
        engine::Screen::fullScreen = false;
        dir = fs::temp_directory_path() / ("dinohaul-window-" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override {
        if (!dir.empty()) fs::remove_all(dir);
        engine::Screen::fullScreen = false;
        engine::Screen::width = 1280;
        engine::Screen::height = 720;
        EngineFixture::TearDown();
    }
    std::unique_ptr<SdlWindow> OpenOrFail(engine::WindowOptions options) {
        std::string error;
        auto window = SdlWindow::Open(options, error);
        if (!window) ADD_FAILURE() << "the window did not open on a display that is there: " << error;
        return window;
    }
    fs::path dir;
};

TEST_F(WindowTest, TheWindowOpensAt1280x720WithAnOpenGlContext) {
    engine::WindowOptions options;
    options.hidden = true;
    auto window = OpenOrFail(options);
    if (!window) return;
    EXPECT_EQ(window->DrawableSize(), glm::ivec2(1280, 720));
    EXPECT_FALSE(window->IsFullScreen());
    std::string error;
    auto device = engine::GlRenderDevice::Create(error);
    ASSERT_NE(device, nullptr) << error;
    EXPECT_NE(device->Description().find("OpenGL"), std::string::npos) << device->Description();
    EXPECT_GT(window->RefreshRate(), 0);
}

TEST_F(WindowTest, FullScreenIsEnteredAndLeftWhileRunning) {
    engine::WindowOptions options;
    options.width = 800;
    options.height = 450;
    auto window = OpenOrFail(options);
    if (!window) return;
    SDL_DisplayMode desktop;
    ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &desktop), 0) << SDL_GetError();
    // The display server takes its time over a resize, more so on a busy machine.
    auto settle = [&](glm::ivec2 size) {
        for (int i = 0; i < 500 && window->DrawableSize() != size; ++i) {
            SDL_PumpEvents();
            SDL_Delay(10);
        }
    };
    window->SetFullScreen(true);
    settle({desktop.w, desktop.h});
    EXPECT_TRUE(window->IsFullScreen());
    EXPECT_EQ(window->DrawableSize(), glm::ivec2(desktop.w, desktop.h));
    window->SetFullScreen(false);
    settle({800, 450});
    EXPECT_FALSE(window->IsFullScreen());
    EXPECT_EQ(window->DrawableSize(), glm::ivec2(800, 450));
}

TEST_F(WindowTest, TheLoopFollowsTheGameSwitchingToFullScreen) {
    // As the first run's full-screen switch does: the game sets the flag, the window follows and
    // the screen size the interface lays out for follows the window.
    EmptyScene();
    auto* hook = engine::GameObject::Create("FullScreenController")->AddComponent<OnFrame>();
    hook->at = 3;
    SDL_DisplayMode desktop{};
    hook->action = [&] {
        SDL_GetDesktopDisplayMode(0, &desktop);
        engine::Screen::fullScreen = true;
    };
    WindowedOptions options;
    options.window.width = 800;
    options.window.height = 450;
    options.fixedStep = true;
    options.seconds = 10;  // a deadline: the loop stops as soon as the window has followed
    options.beforeFrame = [&] { return desktop.w == 0 || engine::Screen::width != desktop.w; };
    LoopEnd end = WindowedLoop::Run(options);
    ASSERT_EQ(end.reason, LoopEnd::Reason::Stopped) << end.error;
    ASSERT_GT(desktop.w, 0);
    EXPECT_TRUE(engine::Screen::fullScreen);
    EXPECT_EQ(engine::Screen::width, desktop.w);
    EXPECT_EQ(engine::Screen::height, desktop.h);
}

TEST_F(WindowTest, ClosingTheWindowEndsTheLoop) {
    EmptyScene();
    int frames = 0;
    WindowedOptions options;
    options.window.hidden = true;
    options.beforeFrame = [&] {
        if (++frames == 4) {
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);  // what the window manager's close button sends
        }
        return true;
    };
    LoopEnd end = WindowedLoop::Run(options);
    EXPECT_EQ(end.reason, LoopEnd::Reason::WindowClosed) << end.error;
    EXPECT_EQ(end.exitCode, 0);
    EXPECT_EQ(end.frames, 4);  // the frame under way when the window closed still ran
}

TEST_F(WindowTest, AScreenshotShowsTheInterfaceAsDrawnAtTheAskedTime) {
    EmptyScene();
    uitest::BuildSampleInterface(engine::Texture::Solid({0, 1, 0, 1}));
    const fs::path shot = dir / "menu.png";
    WindowedOptions options;
    options.window.hidden = true;
    options.fixedStep = true;
    options.screenshotAt = 0.25;
    options.screenshotPath = shot.string();
    LoopEnd end = WindowedLoop::Run(options);
    ASSERT_EQ(end.reason, LoopEnd::Reason::Screenshot) << end.error;
    EXPECT_GE(engine::Time::time, 0.25 - 1e-6);
    EXPECT_LT(engine::Time::time, 0.25 + 1.0 / 60);

    auto loaded = engine::Texture::FromFile(shot.string());
    ASSERT_TRUE(loaded) << loaded.error;
    const engine::Bitmap& picture = loaded.texture->GetImage();
    ASSERT_EQ(picture.Width(), 1280);
    ASSERT_EQ(picture.Height(), 720);
    auto near = [&](int x, int y, glm::vec4 expected) {
        glm::vec4 seen = picture.At(x, y);
        for (int i = 0; i < 3; ++i)
            if (std::abs(seen[i] - expected[i]) > 0.02f) return false;
        return true;
    };
    const glm::vec4 grey{0.5f, 0.5f, 0.5f, 1}, red{1, 0, 0, 1}, green{0, 1, 0, 1}, yellow{1, 1, 0, 1};
    EXPECT_TRUE(near(1200, 50, grey)) << "backdrop";
    EXPECT_TRUE(near(300, 200, red)) << "panel centre";
    EXPECT_TRUE(near(205, 155, red)) << "panel's top-left corner";
    EXPECT_TRUE(near(195, 200, grey)) << "just left of the panel";
    EXPECT_TRUE(near(640, 360, green)) << "sprite";
    // The dial is a third full, clockwise from twelve o'clock: two o'clock is lit, eight is not.
    EXPECT_TRUE(near(1035, 480, yellow)) << "dial at two o'clock";
    EXPECT_TRUE(near(965, 520, grey)) << "dial at eight o'clock";
    EXPECT_TRUE(near(1000, 540, grey)) << "dial at six o'clock";

    // "DINO" leaves white ink in its box and nowhere else on the left.
    auto inkIn = [&](int x0, int y0, int x1, int y1) {
        int ink = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) ink += near(x, y, {1, 1, 1, 1});
        return ink;
    };
    EXPECT_GT(inkIn(0, 260, 640, 460), 200);
    EXPECT_EQ(inkIn(0, 500, 640, 720), 0);
}

}  // namespace
}  // namespace platformtest
