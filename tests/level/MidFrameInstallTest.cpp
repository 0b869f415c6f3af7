// A level started directly, before any tween has run: the cargo lands on a fail zone during a
// fixed step, the resume page opens from that contact and its slide-in installs the tween system
// while the frame is still calling its systems.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/render/NullRenderDevice.h"
#include "engine/render/RenderSystem.h"
#include "engine/tween/TweenSystem.h"
#include "tests/level/LevelFixture.h"

using namespace leveltest;

namespace {

bool TweensInstalled() {
    const auto& systems = engine::Engine::Systems();
    return std::find(systems.begin(), systems.end(), &engine::TweenSystem::Instance()) != systems.end();
}

class MidFrameInstallTest : public LevelFixture {
protected:
    // The systems of a headless run in the game's order (events, physics, sound, drawing), so
    // physics is not the last one walked and the list is full when the tween system joins.
    void SetUp() override {
        LevelFixture::SetUp();
        // A run starts without the tween system; an earlier test in this process may have left it.
        engine::Engine::RemoveSystem(&engine::TweenSystem::Instance());
        engine::AudioSystem::Init({true, "", ""});
        engine::Engine::AddSystem(&renderer);
    }
    void TearDown() override {
        engine::Engine::RemoveSystem(&renderer);
        LevelFixture::TearDown();
        engine::AudioSystem::Shutdown();
    }
    engine::NullRenderDevice device;
    engine::RenderSystem renderer{device};
};

TEST_F(MidFrameInstallTest, CargoOnAFailZoneInTheFirstFixedStepOpensTheResumePage) {
    WithSessionController();
    Play(1);
    RunUntil(4);
    ASSERT_NE(Goods(), nullptr);
    // As on a level started from the command line: no tween has run yet this run.
    ASSERT_FALSE(TweensInstalled());
    // Into the fail-zone ground, so the very next fixed step reports the touch.
    Goods()->transform->SetPosition({0, Course::groundTop - 0.4f, 20});

    // A frame of 1/60 s may hold no fixed step of 0.02 s: at most two frames to the first one.
    for (int frame = 0; frame < 2 && !Level().Isresumepageopened; ++frame) testsupport::StepFrames(1);
    EXPECT_TRUE(Level().Isresumepageopened);
    EXPECT_TRUE(TweensInstalled());
    // The page slides in: the tween system installed mid-frame runs from then on.
    engine::Transform* panel = Level().WatchVideoPopup->transform->Find("PopUp");
    ASSERT_NE(panel, nullptr);
    Vec3 start = panel->LocalPosition();
    Run(0.5);
    EXPECT_NE(panel->LocalPosition(), start);
}

}  // namespace
