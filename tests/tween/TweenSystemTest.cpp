// The tween engine as game scripts use it: start from an option table, step the headless clock,
// look at where the object is.
#include "engine/tween/TweenSystem.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/Widgets.h"
#include "tests/support/EngineFixture.h"

namespace engine {
namespace {

using testsupport::StepFrames;
using testsupport::StepSeconds;

// Drives the tween engine through its public calls and checks the outcome on objects in a scene. A
// typical test makes an object, starts a tween from an option table, steps the clock by fixed
// amounts and compares a transform or colour with a value worked out by hand. The tweens and
// Time::timeScale are static state, so the fixture clears the tweens on both sides of a test, and
// tests that change the time scale set it back to 1. Halfway values are compared within kTol,
// while end values are mostly compared exactly, because a finished tween has to land on its
// target.
constexpr float kTol = 1e-3f;

class TweenSystemTest : public testsupport::EngineFixture {
protected:
    // With no tweens left over and an empty scene, a test can compare RunningCount(), which counts
    // across objects, with exactly zero.
    void SetUp() override {
        EngineFixture::SetUp();
        TweenSystem::Clear();
        EmptyScene();
    }
    // Completion callbacks may capture a test's locals by reference, and those are gone once the
    // test body returns. A test that stops early at an ASSERT can leave such a tween behind, so
    // the tweens are dropped before the base fixture comes down.
    void TearDown() override {
        TweenSystem::Clear();
        EngineFixture::TearDown();
    }
    GameObject* Make(const std::string& name = "Panel") { return GameObject::Create(name); }
};

// A quarter of the way through a linear second, x is 1 - 0.25 * 0.5 = 0.875 and y is 1 + 0.25 * 1
// = 1.25. z starts at 3, unlike the other two, so a tween that wrote a default of 0 or 1 to an
// unnamed axis would show up.
TEST_F(TweenSystemTest, ScaleToFollowsTheCurveAndChangesOnlyTheNamedAxes) {
    GameObject* button = Make();
    button->transform->SetLocalScale(Vec3(1, 1, 3));
    TweenSystem::ScaleTo(button, {{"x", 0.5f}, {"y", 2}, {"time", 1.0f}, {"easetype", EaseType::linear}});

    StepSeconds(0.25);
    EXPECT_NEAR(button->transform->LocalScale().x, 0.875f, kTol);
    EXPECT_NEAR(button->transform->LocalScale().y, 1.25f, kTol);
    EXPECT_FLOAT_EQ(button->transform->LocalScale().z, 3.0f);

    StepSeconds(0.75);
    EXPECT_EQ(button->transform->LocalScale(), Vec3(0.5f, 2, 3));
    EXPECT_EQ(TweenSystem::Count(button), 0);
}

// The table names only x, so both the curve and the length come from the defaults. The expected
// midpoint is asked of Ease() itself, which ties the test to the curve and not to a copied number.
TEST_F(TweenSystemTest, WithoutAnEaseTheTweenUsesEaseOutExponentialAndLastsOneSecond) {
    GameObject* panel = Make();
    TweenSystem::MoveTo(panel, {{"x", 100}});
    StepSeconds(0.5);
    EXPECT_NEAR(panel->transform->Position().x, Ease(EaseType::easeOutExpo, 0, 100, 0.5f), 0.05f);
    // Still running at 0.99 s and done at 1.01 s: the two checks pin the default length to one
    // second without relying on the exact frame in which it ends.
    StepSeconds(0.49);
    EXPECT_LT(panel->transform->Position().x, 100.0f);
    EXPECT_EQ(TweenSystem::Count(panel), 1);
    StepSeconds(0.02);
    EXPECT_FLOAT_EQ(panel->transform->Position().x, 100.0f);
}

TEST_F(TweenSystemTest, ANewTweenOfTheSameKindTakesOverAndOtherKindsRunAlongside) {
    GameObject* panel = Make();
    TweenSystem::ScaleTo(panel, {{"x", 0.5f}, {"time", 1.0f}, {"easetype", "linear"}});
    TweenSystem::MoveTo(panel, {{"y", 10}, {"time", 1.0f}, {"easetype", "linear"}});
    StepSeconds(0.5);
    ASSERT_NEAR(panel->transform->LocalScale().x, 0.75f, kTol);

    // The second scale starts from where the first had got to; the first never finishes.
    TweenSystem::ScaleTo(panel, {{"x", 2}, {"time", 1.0f}, {"easetype", "linear"}});
    EXPECT_EQ(TweenSystem::Count(panel), 2);
    StepSeconds(0.5);
    // Halfway from 0.75 to 2 is 0.75 + 0.625 = 1.375. A start from the original scale of 1 would
    // give 1.5.
    EXPECT_NEAR(panel->transform->LocalScale().x, 0.75f + 0.5f * 1.25f, kTol);
    EXPECT_FLOAT_EQ(panel->transform->Position().y, 10.0f);  // the move was not disturbed
    StepSeconds(0.5);
    EXPECT_FLOAT_EQ(panel->transform->LocalScale().x, 2.0f);
    // One more second gives a replaced tween the chance to come back and pull x towards 0.5.
    StepSeconds(1.0);
    EXPECT_FLOAT_EQ(panel->transform->LocalScale().x, 2.0f);
    EXPECT_EQ(TweenSystem::RunningCount(), 0u);
}

// No frame runs between the two calls, so ScaleFrom still finds a scale of 1 and takes that as its
// end. If both tweens were kept, the ScaleTo would bring x to 3 within the same second.
TEST_F(TweenSystemTest, ScaleFromAndScaleToAreTheSameKind) {
    GameObject* closeBtn = Make("CloseBtn");
    TweenSystem::ScaleTo(closeBtn, {{"x", 3}, {"time", 1.0f}});
    TweenSystem::ScaleFrom(closeBtn, {{"x", 0}, {"y", 0}, {"time", 0.5f}});
    EXPECT_EQ(TweenSystem::Count(closeBtn), 1);
    StepSeconds(1.0);
    EXPECT_EQ(closeBtn->transform->LocalScale(), Vec3(1));
}

TEST_F(TweenSystemTest, RemovedTweensLeaveTheObjectWhereItGotTo) {
    GameObject* a = Make("A");
    TweenId scale = TweenSystem::ScaleTo(a, {{"x", 0}, {"time", 1.0f}, {"easetype", "linear"}});
    TweenSystem::MoveTo(a, {{"x", 10}, {"time", 1.0f}, {"easetype", "linear"}});
    StepSeconds(0.5);

    EXPECT_TRUE(TweenSystem::IsRunning(scale));
    // Stopping by id reports whether it removed something: true the first time, false once the id
    // no longer names a running tween.
    EXPECT_TRUE(TweenSystem::Stop(scale));
    EXPECT_FALSE(TweenSystem::IsRunning(scale));
    EXPECT_FALSE(TweenSystem::Stop(scale));
    StepSeconds(1.0);
    // Stopped halfway from 1 to 0, the scale stays at 0.5; it is neither finished nor put back.
    // The move on the same object runs on to its end.
    EXPECT_NEAR(a->transform->LocalScale().x, 0.5f, kTol);
    EXPECT_FLOAT_EQ(a->transform->Position().x, 10.0f);

    // Of several tweens on an object, StopFirst removes the one started first.
    GameObject* b = Make("B");
    TweenSystem::MoveTo(b, {{"x", 10}, {"time", 1.0f}});
    TweenId later = TweenSystem::ScaleTo(b, {{"x", 2}, {"time", 1.0f}});
    EXPECT_TRUE(TweenSystem::StopFirst(b));
    EXPECT_EQ(TweenSystem::Count(b), 1);
    EXPECT_TRUE(TweenSystem::IsRunning(later));
    TweenSystem::Stop(b);
    EXPECT_EQ(TweenSystem::Count(b), 0);
    EXPECT_FALSE(TweenSystem::StopFirst(b));
    // No frame ran between starting and stopping the tweens of b, so it must still have its
    // initial position and scale. The extra second is there to expose a tween that survived.
    StepSeconds(1.0);
    EXPECT_EQ(b->transform->Position(), Vec3(0));
    EXPECT_EQ(b->transform->LocalScale(), Vec3(1));
}

TEST_F(TweenSystemTest, StopByKindLeavesTheOtherKinds) {
    GameObject* a = Make();
    TweenSystem::MoveTo(a, {{"x", 10}, {"time", 1.0f}});
    TweenSystem::ScaleTo(a, {{"x", 2}, {"time", 1.0f}});
    TweenSystem::Stop(a, TweenKind::Move);
    StepSeconds(1.0);
    EXPECT_EQ(a->transform->Position(), Vec3(0));
    EXPECT_FLOAT_EQ(a->transform->LocalScale().x, 2.0f);
}

struct ClockCase {
    const char* name;
    // Handed to the tween as its IgnoreTimeScale option; true makes it follow real time.
    bool ignoreTimeScale;
    float timeScale;
    float expectedAfterHalfSecond;  ///< x after 0.5 s of real time, linear 0 -> 1 over 1 s
};

TEST_F(TweenSystemTest, IgnoringTheTimeScaleKeepsTweensMovingWhileTheGameIsPaused) {
    const std::vector<ClockCase> cases = {
        {"game time, running", false, 1.0f, 0.5f},
        {"game time, paused", false, 0.0f, 0.0f},
        {"game time, half speed", false, 0.5f, 0.25f},
        {"real time, paused", true, 0.0f, 0.5f},
        {"real time, double speed", true, 2.0f, 0.5f},
    };
    // Tweens of earlier cases can still be running during later ones, but each case reads only the
    // object it made. At half speed, 0.5 s of real time is 0.25 s of game time, hence x = 0.25; in
    // real time the scale of 2 has no effect and x is 0.5.
    for (const ClockCase& c : cases) {
        SCOPED_TRACE(c.name);
        Time::timeScale = c.timeScale;
        GameObject* o = Make(c.name);
        TweenSystem::MoveTo(o, {{"x", 1}, {"time", 1.0f}, {"easetype", "linear"}, {"IgnoreTimeScale", c.ignoreTimeScale}});
        StepSeconds(0.5);
        EXPECT_NEAR(o->transform->Position().x, c.expectedAfterHalfSecond, kTol);
    }
    // The last case leaves the static scale at 2, so normal speed is put back here.
    Time::timeScale = 1;
}

TEST_F(TweenSystemTest, ADelayedToTweenStartsFromWhereTheObjectIsWhenTheDelayEnds) {
    GameObject* o = Make();
    TweenSystem::MoveTo(o, {{"x", 10}, {"time", 1.0f}, {"delay", 0.5f}, {"easetype", "linear"}});
    StepSeconds(0.25);
    EXPECT_EQ(o->transform->Position(), Vec3(0));
    o->transform->SetPosition(Vec3(6, 0, 0));  // something else moves it during the wait
    StepSeconds(0.25);
    // The delay of 0.5 s is used up here, and the start value is taken now: 6, not the 0 at which
    // the object stood when MoveTo was called.
    EXPECT_NEAR(o->transform->Position().x, 6.0f, kTol);
    StepSeconds(0.5);
    // Half of the way from 6 to 10 is 8. A start value fixed at the call would give 5.
    EXPECT_NEAR(o->transform->Position().x, 8.0f, kTol);
    StepSeconds(0.5);
    EXPECT_FLOAT_EQ(o->transform->Position().x, 10.0f);
}

TEST_F(TweenSystemTest, AFromTweenJumpsAtOnceAndHoldsThroughItsDelay) {
    GameObject* closeBtn = Make("CloseBtn");
    closeBtn->transform->SetLocalScale(Vec3(1.5f, 1.5f, 1));
    TweenSystem::ScaleFrom(closeBtn, {{"x", 0}, {"y", 0}, {"time", 0.5f}, {"delay", 2.5f}, {"easetype", "linear"}});
    EXPECT_EQ(closeBtn->transform->LocalScale(), Vec3(0, 0, 1));  // before any frame
    StepSeconds(2.5);
    EXPECT_NEAR(closeBtn->transform->LocalScale().x, 0.0f, kTol);
    StepSeconds(0.25);
    // Half of the 0.5 s has passed since the delay ended, so x is 0.5 * 1.5 = 0.75.
    EXPECT_NEAR(closeBtn->transform->LocalScale().x, 0.75f, kTol);
    StepSeconds(0.25);
    EXPECT_EQ(closeBtn->transform->LocalScale(), Vec3(1.5f, 1.5f, 1));
}

// The parent's offset of (100, 50) and its scale of 2 keep the two spaces apart, so mixing them up
// cannot pass. World x 10 is local (10 - 100) / 2 = -45, and local x 10 is world 100 + 2 * 10 =
// 120.
TEST_F(TweenSystemTest, MovesUseWorldCoordinatesUnlessTheyAreLocal) {
    GameObject* parent = Make("Canvas");
    parent->transform->SetLocalPosition(Vec3(100, 50, 0));
    parent->transform->SetLocalScale(Vec3(2));
    GameObject* world = GameObject::Create("WorldPanel", parent->transform);
    GameObject* local = GameObject::Create("LocalPanel", parent->transform);

    TweenSystem::MoveTo(world, {{"x", 10}, {"time", 0.5f}});
    TweenSystem::MoveTo(local, {{"x", 10}, {"time", 0.5f}, {"islocal", true}});
    StepSeconds(0.5);
    EXPECT_NEAR(world->transform->Position().x, 10.0f, kTol);
    EXPECT_NEAR(world->transform->LocalPosition().x, -45.0f, kTol);
    EXPECT_NEAR(local->transform->LocalPosition().x, 10.0f, kTol);
    EXPECT_NEAR(local->transform->Position().x, 120.0f, kTol);
    EXPECT_NEAR(local->transform->Position().y, 50.0f, kTol);

    // A local move-from starts at the named local value and comes back to the resting place.
    TweenSystem::MoveFrom(local, {{"y", 1000}, {"time", 0.4f}, {"islocal", true}});
    EXPECT_EQ(local->transform->LocalPosition(), Vec3(10, 1000, 0));
    StepSeconds(0.4);
    EXPECT_EQ(local->transform->LocalPosition(), Vec3(10, 0, 0));
}

TEST_F(TweenSystemTest, TweensOfADestroyedObjectEndWithoutHarm) {
    GameObject* doomed = Make("Doomed");
    bool completed = false;
    TweenSystem::ScaleTo(doomed, {{"x", 2}, {"time", 1.0f}, {"oncomplete", [&] { completed = true; }}});
    StepSeconds(0.3);
    Destroy(doomed);
    // One frame after Destroy the system must have let go of the tween. The second that follows
    // would carry it past its end, which shows that a tween cut short does not call oncomplete.
    StepFrames(1);
    EXPECT_EQ(TweenSystem::RunningCount(), 0u);
    StepSeconds(1.0);
    EXPECT_FALSE(completed);

    // A widget destroyed on its own, with its object left standing.
    GameObject* picture = Make("Picture");
    Image* image = picture->AddComponent<Image>();
    TweenSystem::FadeTo(image, {{"alpha", 0}, {"time", 1.0f}});
    TweenSystem::MoveTo(picture, {{"x", 5}, {"time", 1.0f}});
    StepSeconds(0.3);
    // The fade belongs to the image and the move to its object, so losing the image may end only
    // the fade.
    Destroy(image);
    StepSeconds(1.0);
    EXPECT_FLOAT_EQ(picture->transform->Position().x, 5.0f);
    EXPECT_EQ(TweenSystem::RunningCount(), 0u);

    // Starting a tween on nothing, or on an object already on its way out, starts nothing.
    EXPECT_FALSE(TweenSystem::ScaleTo(nullptr, {{"x", 1}}));
    GameObject* going = Make("Going");
    // No frame runs before the MoveTo, so the object is still waiting to be taken down when the
    // tween is asked for. The returned id has to test as false.
    Destroy(going);
    EXPECT_FALSE(TweenSystem::MoveTo(going, {{"x", 1}}));
    StepFrames(1);
}

// Hidden time does not count towards the tween: 0.5 s shown gives 5, the 2 s hidden add nothing,
// and 0.25 s more gives 7.5. If the clock ran on, the object would jump to 10 when shown again.
TEST_F(TweenSystemTest, AHiddenObjectsTweenHoldsAndGoesOnWhenShown) {
    GameObject* panel = Make();
    TweenSystem::MoveTo(panel, {{"x", 10}, {"time", 1.0f}, {"easetype", "linear"}});
    StepSeconds(0.5);
    panel->SetActive(false);
    StepSeconds(2.0);
    EXPECT_NEAR(panel->transform->Position().x, 5.0f, kTol);
    EXPECT_EQ(TweenSystem::Count(panel), 1);
    panel->SetActive(true);
    StepSeconds(0.25);
    EXPECT_NEAR(panel->transform->Position().x, 7.5f, kTol);
}

TEST_F(TweenSystemTest, OnCompleteRunsOnceAfterTheLastValueAndMayStartTheNextTween) {
    GameObject* o = Make();
    std::vector<float> seenAtCompletion;
    TweenSystem::ScaleTo(o, {{"x", 0.9f}, {"time", 0.5f}, {"oncomplete", [&] {
                                 // Recorded inside the callback to prove the order: the final 0.9
                                 // must be written before the callback runs.
                                 seenAtCompletion.push_back(o->transform->LocalScale().x);
                                 TweenSystem::ScaleTo(o, {{"x", 1}, {"time", 0.5f}});
                             }}});
    StepSeconds(0.5);
    ASSERT_EQ(seenAtCompletion.size(), 1u);
    EXPECT_FLOAT_EQ(seenAtCompletion[0], 0.9f);
    // The one tween counted is the follow-up. Removing the finished tween must not take away the
    // one of the same kind that its callback has just started.
    EXPECT_EQ(TweenSystem::Count(o), 1);
    StepSeconds(0.6);
    EXPECT_FLOAT_EQ(o->transform->LocalScale().x, 1.0f);
    EXPECT_EQ(seenAtCompletion.size(), 1u);
}

// Here Stop and Clear are called while the system is in the middle of a step, so the set of tweens
// changes under it. The move of a stops b at 0.1 s, and the move of c clears the rest at 0.2 s,
// including the scale on c that has 0.8 s to go.
TEST_F(TweenSystemTest, ACompletionCallbackMayStopOtherTweensOrClearThemAll) {
    GameObject* a = Make("A");
    GameObject* b = Make("B");
    GameObject* c = Make("C");
    TweenSystem::MoveTo(a, {{"x", 1}, {"time", 0.1f}, {"oncomplete", [&] { TweenSystem::Stop(b); }}});
    TweenSystem::MoveTo(b, {{"x", 1}, {"time", 1.0f}, {"easetype", "linear"}});
    TweenSystem::MoveTo(c, {{"x", 1}, {"time", 0.2f}, {"oncomplete", [] { TweenSystem::Clear(); }}});
    TweenSystem::ScaleTo(c, {{"x", 2}, {"time", 1.0f}});
    StepSeconds(0.1);
    EXPECT_EQ(TweenSystem::Count(b), 0);
    // Read back and not computed, so the test does not depend on whether b had already moved in
    // the frame in which a finished.
    const float bStoppedAt = b->transform->Position().x;
    StepSeconds(0.2);
    EXPECT_EQ(TweenSystem::RunningCount(), 0u);
    EXPECT_FLOAT_EQ(b->transform->Position().x, bStoppedAt);
    EXPECT_LT(c->transform->LocalScale().x, 2.0f);
}

TEST_F(TweenSystemTest, FadesDriveTheWidgetAlphaOnly) {
    GameObject* picture = Make("MenuAdImg");
    Image* image = picture->AddComponent<Image>();
    image->color = Vec4(0.2f, 0.4f, 0.6f, 0.0f);
    // With game time standing still, only the IgnoreTimeScale option lets this fade advance. The
    // exact comparison at the end covers red, green and blue as well as alpha.
    Time::timeScale = 0;
    TweenSystem::FadeTo(image, {{"alpha", 1}, {"time", 1.0f}, {"easetype", "linear"}, {"IgnoreTimeScale", true}});
    StepSeconds(0.5);
    EXPECT_NEAR(image->color.a, 0.5f, kTol);
    StepSeconds(0.5);
    EXPECT_EQ(image->color, Vec4(0.2f, 0.4f, 0.6f, 1.0f));
    // The next fade follows game time, which would not move at a scale of 0.
    Time::timeScale = 1;

    TweenSystem::FadeFrom(image, {{"alpha", 0}, {"time", 1.0f}});
    EXPECT_FLOAT_EQ(image->color.a, 0.0f);
    StepSeconds(1.0);
    EXPECT_FLOAT_EQ(image->color.a, 1.0f);
}

/// Starts a tween from its first Update, as a page script does.
class StartsTweenInUpdate : public Component {
public:
    void Update() override {
        // Update runs again in later frames, and a fresh MoveTo replaces the running one. Without
        // the flag the tween would start over each frame and never get anywhere.
        if (started) return;
        started = true;
        TweenSystem::MoveTo(gameObject, {{"x", 1}, {"time", 0.5f}, {"easetype", "linear"}});
    }
    bool started = false;
};

// If the starting frame counted, x would already be above 0 after the first step. From then on 15
// frames are half of the 0.5 s, so a frame is 1/60 s. A tween started between frames, as in the
// other tests, advances with the very next one.
TEST_F(TweenSystemTest, TheFrameATweenStartsInDoesNotAdvanceIt) {
    GameObject* o = Make();
    o->AddComponent<StartsTweenInUpdate>();
    StepFrames(1);
    EXPECT_EQ(o->transform->Position().x, 0.0f);
    StepFrames(15);
    EXPECT_NEAR(o->transform->Position().x, 0.5f, kTol);
    StepFrames(15);
    EXPECT_FLOAT_EQ(o->transform->Position().x, 1.0f);
}

// A time of 0 is a real value and not a missing one: with the default of one second, the scale
// would still be short of 1 after a single frame.
TEST_F(TweenSystemTest, AZeroTimeTweenSnapsInTheFrameItIsStarted) {
    GameObject* o = Make();
    o->transform->SetLocalScale(Vec3(0.9f, 0.9f, 1));
    TweenSystem::ScaleTo(o, {{"x", 1}, {"y", 1}, {"time", 0}});
    StepFrames(1);
    EXPECT_EQ(o->transform->LocalScale(), Vec3(1));
}

TEST_F(TweenSystemTest, OptionTablesIgnoreKeyCaseAndSkipValuesOfTheWrongKind) {
    // Numbers may be given as int or float. A lookup returns an empty optional for a missing key
    // or a value of the wrong kind, and an empty optional equals no value, so the EXPECT_EQ lines
    // also prove that the entry is there.
    TweenOptions options{{"X", 2}, {"ignoretimescale", true}, {"EaseType", "EASEINOUTBACK"}, {"time", "slow"}};
    EXPECT_EQ(options.Number("x"), 2.0f);
    EXPECT_EQ(options.Flag("IgnoreTimeScale"), true);
    EXPECT_EQ(options.Ease("easetype"), EaseType::easeInOutBack);
    EXPECT_FALSE(options.Number("time").has_value());
    EXPECT_TRUE(Log::Contains("\"time\" should be a number"));
    EXPECT_FALSE(options.Number("delay").has_value());

    // The entry was stored under "X", so setting "x" has to replace it and not add a second one
    // beside it.
    options.Set("x", 3);
    EXPECT_EQ(options.Number("x"), 3.0f);
    TweenOptions misspelt{{"easetype", "wobbly"}};
    EXPECT_FALSE(misspelt.Ease("easetype").has_value());
    EXPECT_TRUE(Log::Contains("no ease curve named \"wobbly\""));

    // The typed setters write the same keys the tweens read.
    TweenOptions typed = TweenOptions().X(0.9f).Y(0.9f).Time(0.1f).EaseCurve(EaseType::spring).IgnoreTimeScale(true);
    EXPECT_EQ(typed.Number("y"), 0.9f);
    EXPECT_EQ(typed.Number("time"), 0.1f);
    EXPECT_EQ(typed.Ease("easetype"), EaseType::spring);
    EXPECT_EQ(typed.Flag("IgnoreTimeScale"), true);

    // A bad value falls back to the default: here a one-second tween.
    GameObject* o = Make();
    TweenSystem::MoveTo(o, {{"x", 1}, {"time", "slow"}, {"easetype", "linear"}});
    StepSeconds(0.5);
    EXPECT_NEAR(o->transform->Position().x, 0.5f, kTol);
}

}  // namespace
}  // namespace engine
