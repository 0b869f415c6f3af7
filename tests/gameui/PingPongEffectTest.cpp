// An element that pulses for as long as it lives.
#include "game/ui/PingPongEffect.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/gameui/UiMotionFixture.h"

namespace game {
namespace {

using testsupport::StepFrames;
using testsupport::StepSeconds;

// Samples the x scale of a pulsing element frame by frame as it shrinks towards 0.9 and grows
// back. A delayed hand-over replaces the shrinking tween before it has finished, which keeps the
// element from resting at the turn. SetUp() adds the effect to badge, but the pulse begins with
// the first stepped frame, so the tests step before they measure.
class PingPongEffectTest : public UiMotionFixture {
protected:
    void SetUp() override {
        UiMotionFixture::SetUp();
        badge = engine::GameObject::Create("PlayBtn");
        // The z scale differs from x and y so that a pulse that touched z would show.
        badge->transform->SetLocalScale(engine::Vec3(1, 1, 2));
        badge->AddComponent<PingPongEffect>();
    }
    float ScaleX() const { return badge->transform->LocalScale().x; }
    engine::GameObject* badge = nullptr;
};

TEST_F(PingPongEffectTest, TheFirstHalfSwingShrinksOnTheDefaultEaseThenTheOtherTakesOver) {
    // This frame is stepped apart so that the next 0.2 s count from the start of the tween, 0.2 /
    // 0.75 of its length.
    StepFrames(1);  // starts here: the first tween begins from scale 1
    StepSeconds(0.2);
    EXPECT_NEAR(ScaleX(), engine::Ease(engine::EaseType::easeOutExpo, 1.0f, 0.9f, 0.2f / 0.75f), 1e-3f);
    EXPECT_FLOAT_EQ(badge->transform->LocalScale().z, 2.0f);
    StepSeconds(0.2);
    // TweenOut took over at 0.35 s, before the shrink was over: growing again, not yet at 1.
    float afterTurn = ScaleX();
    StepFrames(2);
    EXPECT_GT(ScaleX(), afterTurn);
    EXPECT_EQ(engine::TweenSystem::Count(badge), 1);
}

TEST_F(PingPongEffectTest, TheElementSwingsBetweenAboutPointNineAndOneWithoutResting) {
    // The pulse starts from a scale of exactly 1, so the first second is left out; otherwise the
    // check that highest stays below 1 could fail.
    StepSeconds(1.0);
    float lowest = 1, highest = 0;
    int stillFrames = 0, longestStill = 0;
    float previous = ScaleX();
    for (int frame = 0; frame < 600; ++frame) {
        StepFrames(1);
        float s = ScaleX();
        lowest = std::min(lowest, s);
        highest = std::max(highest, s);
        // Near a turn one frame may change the scale by less than 1e-5. Two such frames in a row
        // would count as a rest.
        stillFrames = std::abs(s - previous) < 1e-5f ? stillFrames + 1 : 0;
        longestStill = std::max(longestStill, stillFrames);
        previous = s;
    }
    EXPECT_GE(lowest, 0.9f);
    EXPECT_LT(lowest, 0.91f);
    EXPECT_LE(highest, 1.0f);
    EXPECT_GT(highest, 0.99f);
    EXPECT_LT(highest, 1.0f);  // it never quite gets back to rest
    EXPECT_LE(longestStill, 1);
}

TEST_F(PingPongEffectTest, APausedGameHoldsThePulse) {
    StepSeconds(0.5);
    engine::Time::timeScale = 0;
    float held = ScaleX();
    StepSeconds(2.0);
    EXPECT_FLOAT_EQ(ScaleX(), held);
    engine::Time::timeScale = 1;
    StepSeconds(0.1);
    EXPECT_NE(ScaleX(), held);
}

TEST_F(PingPongEffectTest, TheDelayedHandOverStopsWithTheObject) {
    StepSeconds(0.5);
    engine::Destroy(badge);
    StepSeconds(2.0);
    // The count covers the whole tween system, so a hand-over that outlived the badge and started
    // a tween would show here.
    EXPECT_EQ(engine::TweenSystem::RunningCount(), 0u);
}

}  // namespace
}  // namespace game
