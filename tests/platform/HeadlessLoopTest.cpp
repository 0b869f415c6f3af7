// The windowless game: a stepped clock of 1/60 s frames, as fast as the machine allows.
#include "engine/platform/HeadlessLoop.h"

#include <gtest/gtest.h>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/render/RenderSystem.h"
#include "tests/support/EngineFixture.h"

namespace platformtest {
namespace {

using engine::HeadlessLoop;
using engine::HeadlessOptions;
using engine::LoopEnd;

/// Counts its frames and quits the game after a set number of them.
class QuitAfter : public engine::Component {
public:
    int frames = 0;
    int quitAt = -1;
    int exitCode = 0;
    void Update() override {
        if (++frames == quitAt) engine::Engine::RequestQuit(exitCode);
    }
};

class HeadlessLoopTest : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        EmptyScene();
        counter = engine::GameObject::Create("Counter")->AddComponent<QuitAfter>();
    }
    void TearDown() override {
        EngineFixture::TearDown();
        engine::Screen::width = 1280;
        engine::Screen::height = 720;
    }
    QuitAfter* counter = nullptr;
};

TEST_F(HeadlessLoopTest, RunsSixtyFramesForEverySecondOfGameTime) {
    HeadlessOptions options;
    options.seconds = 20;
    LoopEnd end = HeadlessLoop::Run(options);
    EXPECT_EQ(end.reason, LoopEnd::Reason::TimeUp);
    EXPECT_EQ(end.frames, 1200);
    EXPECT_EQ(counter->frames, 1200);
    EXPECT_NEAR(engine::Time::time, 20, 1e-4);  // frame steps are single precision
    EXPECT_NEAR(engine::Time::unscaledDeltaTime, 1.0 / 60, 1e-7);
}

TEST_F(HeadlessLoopTest, TheGameQuittingEndsTheLoopWithItsExitCode) {
    counter->quitAt = 90;
    counter->exitCode = 3;
    HeadlessOptions options;  // no time limit: only the quit ends it
    LoopEnd end = HeadlessLoop::Run(options);
    EXPECT_EQ(end.reason, LoopEnd::Reason::Quit);
    EXPECT_EQ(end.exitCode, 3);
    EXPECT_EQ(end.frames, 90);
}

TEST_F(HeadlessLoopTest, TheCallerCanStopItBeforeAnyFrame) {
    int asked = 0;
    HeadlessOptions options;
    options.seconds = 10;
    options.beforeFrame = [&] { return ++asked <= 30; };
    LoopEnd end = HeadlessLoop::Run(options);
    EXPECT_EQ(end.reason, LoopEnd::Reason::Stopped);
    EXPECT_EQ(end.frames, 30);
    EXPECT_EQ(counter->frames, 30);
}

TEST_F(HeadlessLoopTest, TheScreenIsTheOneAskedFor) {
    HeadlessOptions options;
    options.seconds = 0.5;
    options.width = 1920;
    options.height = 1080;
    HeadlessLoop::Run(options);
    EXPECT_EQ(engine::Screen::width, 1920);
    EXPECT_EQ(engine::Screen::height, 1080);
    // The loop takes its systems away again: the next frame draws nothing.
    for (engine::EngineSystem* system : engine::Engine::Systems())
        EXPECT_EQ(dynamic_cast<engine::RenderSystem*>(system), nullptr);
}

}  // namespace
}  // namespace platformtest
