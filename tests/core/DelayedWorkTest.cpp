// Delayed calls by name and timed tasks: game time, real time, the time scale, and ownership.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "tests/support/EngineFixture.h"

using namespace engine;
using testsupport::StepFrames;
using testsupport::StepSeconds;

namespace {
// Exercises the two ways a component puts work off: calls by exposed name (Invoke,
// InvokeRepeating) and coroutines that wait for time, frames or a condition. A Caller component
// records what ran, and the tests move the clock by hand with StepSeconds, StepFrames or
// Engine::Frame and then read the record. They also pin down how this work reacts to a zero time
// scale, to an inactive or destroyed owner and to being cancelled. The last test covers
// FixedUpdate, which follows the same game clock.
int totalSteps = 0;  // survives the caller, so a step after its death would show
class Caller : public Component {
public:
    std::vector<double> ticks;  // game time of each call
    std::vector<std::string> messages;
    bool finished = false;
    int steps = 0;
    Caller() {
        // Invoke and SendMessage take the method as text, so a method must be exposed under that
        // name before either can reach it.
        Expose("Tick", &Caller::Tick);
        Expose("Hear", &Caller::Hear);
    }
    void Tick() { ticks.push_back(Time::time); }
    void Hear(const std::string& m) { messages.push_back(m); }

    // Wait, WaitReal and WaitGate set the same finished flag, so a test that runs two of them at
    // once needs two Callers to tell them apart.
    Coroutine Wait(double gameSeconds) {
        co_await WaitForSeconds(gameSeconds);
        finished = true;
    }
    Coroutine WaitReal(double realSeconds) {
        co_await WaitForSecondsRealtime(realSeconds);
        finished = true;
    }
    // Counts before it waits, so steps is already 1 when StartCoroutine returns and grows by one
    // with each frame after that.
    Coroutine CountFrames() {
        for (;;) {
            ++steps;
            ++totalSteps;
            co_await NextFrame();
        }
    }
    bool gate = false;
    Coroutine WaitGate() {
        co_await WaitUntil([this] { return gate; });
        finished = true;
    }
};

class DelayedWorkTest : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        EmptyScene();
        caller = GameObject::Create("Caller")->AddComponent<Caller>();
    }
    Caller* caller = nullptr;
};
}  // namespace

TEST_F(DelayedWorkTest, InvokeFiresOnceAfterItsDelay) {
    caller->Invoke("Tick", 0.5f);
    EXPECT_TRUE(caller->IsInvoking("Tick"));
    StepSeconds(0.45);
    // Only 0.45 s of the 0.5 s delay has passed here; the next 0.1 s brings it to 0.55 s and the
    // call falls due.
    EXPECT_TRUE(caller->ticks.empty());
    StepSeconds(0.1);
    ASSERT_EQ(caller->ticks.size(), 1u);
    EXPECT_GE(caller->ticks[0], 0.5);
    EXPECT_FALSE(caller->IsInvoking("Tick"));
    StepSeconds(1);
    EXPECT_EQ(caller->ticks.size(), 1u);
}

TEST_F(DelayedWorkTest, InvokeRepeatingKeepsItsRateUntilCancelled) {
    caller->InvokeRepeating("Tick", 0.1f, 0.25f);
    StepSeconds(1.1);
    // Calls at 0.1, 0.35, 0.6, 0.85, 1.1(edge)
    EXPECT_GE(caller->ticks.size(), 4u);
    // The call due at 1.1 s lies right at the end of the stepped time, so rounding decides whether
    // it is counted.
    EXPECT_LE(caller->ticks.size(), 5u);
    caller->CancelInvoke("Tick");
    size_t n = caller->ticks.size();
    StepSeconds(1);
    EXPECT_EQ(caller->ticks.size(), n);
    // Without a name, IsInvoking asks about pending calls of any name.
    EXPECT_FALSE(caller->IsInvoking());
}

TEST_F(DelayedWorkTest, TimeScaleZeroHoldsGameTimeButNotRealTimeOrFrames) {
    caller->Invoke("Tick", 0.2f);
    caller->StartCoroutine(caller->Wait(0.2));
    auto* realWaiter = GameObject::Create("Real")->AddComponent<Caller>();
    realWaiter->StartCoroutine(realWaiter->WaitReal(0.2));
    auto* frames = GameObject::Create("Frames")->AddComponent<Caller>();
    frames->StartCoroutine(frames->CountFrames());

    // The scale drops to zero only after the waits have begun, so this shows that work already
    // pending is held, not just new work.
    Time::timeScale = 0;
    double before = Time::time;
    StepSeconds(1);
    EXPECT_EQ(Time::time, before);
    EXPECT_TRUE(caller->ticks.empty()) << "delayed calls hold";
    EXPECT_FALSE(caller->finished) << "game-time waits hold";
    EXPECT_TRUE(realWaiter->finished) << "real-time waits go on";
    EXPECT_GE(frames->steps, 59) << "frames go on";

    Time::timeScale = 1;
    // The held work keeps its 0.2 s and is not dropped, so 0.3 s of running game time is enough to
    // finish it.
    StepSeconds(0.3);
    EXPECT_EQ(caller->ticks.size(), 1u);
    EXPECT_TRUE(caller->finished);
}

TEST_F(DelayedWorkTest, NextFrameAndWaitUntilResumeInLaterFrames) {
    caller->StartCoroutine(caller->CountFrames());
    EXPECT_EQ(caller->steps, 1) << "a task runs to its first wait when started";
    StepFrames(3);
    // One step from the start plus one for each of three frames makes 4.
    EXPECT_EQ(caller->steps, 4);

    auto* gated = GameObject::Create("Gated")->AddComponent<Caller>();
    gated->StartCoroutine(gated->WaitGate());
    StepFrames(5);
    EXPECT_FALSE(gated->finished);
    gated->gate = true;
    StepFrames(1);
    EXPECT_TRUE(gated->finished);
}

TEST_F(DelayedWorkTest, TasksAndCallsEndWithTheirOwner) {
    caller->StartCoroutine(caller->CountFrames());
    caller->Invoke("Tick", 0.1f);
    // The raw caller pointer must not be used once the object is gone; the Ref turns empty
    // instead, which is how the test knows the destruction has happened.
    Ref<Caller> ref(caller);
    Destroy(caller->gameObject);
    // Destroy takes effect at the end of a frame, so one frame has to run before the handle is
    // checked.
    StepFrames(1);
    ASSERT_FALSE(ref);
    int before = totalSteps;
    StepFrames(30);
    EXPECT_EQ(totalSteps, before) << "the task ended with its owner";
}

TEST_F(DelayedWorkTest, DeactivatingTheObjectStopsItsTasksButNotItsCalls) {
    caller->StartCoroutine(caller->CountFrames());
    caller->Invoke("Tick", 0.1f);
    caller->gameObject->SetActive(false);
    // Read after deactivation, so the comparison below covers only frames in which the object was
    // inactive.
    int steps = caller->steps;
    StepSeconds(0.5);
    EXPECT_EQ(caller->steps, steps);
    EXPECT_EQ(caller->RunningTaskCount(), 0u);
    EXPECT_EQ(caller->ticks.size(), 1u) << "delayed calls keep running on an inactive object";
}

TEST_F(DelayedWorkTest, StopCoroutineEndsJustThatTask) {
    CoroutineHandle counting = caller->StartCoroutine(caller->CountFrames());
    // A second task on the same component, left running to show that stopping by handle does not
    // touch its neighbours.
    caller->StartCoroutine(caller->Wait(0.5));
    caller->StopCoroutine(counting);
    EXPECT_FALSE(counting.IsRunning());
    int steps = caller->steps;
    StepSeconds(1);
    EXPECT_EQ(caller->steps, steps);
    EXPECT_TRUE(caller->finished);
}

TEST_F(DelayedWorkTest, SendMessageReachesAnExposedMethodWithItsText) {
    EXPECT_TRUE(caller->gameObject->SendMessage("Hear", "rewarded"));
    EXPECT_EQ(caller->messages, std::vector<std::string>{"rewarded"});
    // Empties the log first, so the match below can only come from the failed send.
    Log::ClearCaptured();
    EXPECT_FALSE(caller->gameObject->SendMessage("Missing"));
    EXPECT_TRUE(Log::Contains("Missing"));
}

TEST_F(DelayedWorkTest, FixedStepsFollowGameTimeAndAreBoundedPerFrame) {
    class Stepper : public Component {
    public:
        int fixed = 0;
        void FixedUpdate() override { ++fixed; }
    };
    auto* s = GameObject::Create("Stepper")->AddComponent<Stepper>();
    StepSeconds(1.0);
    // 50 calls in one second means a fixed step of 0.02 s; one call either way is allowed for
    // rounding at the ends.
    EXPECT_NEAR(s->fixed, 50, 1);
    s->fixed = 0;
    // Two seconds at 0.02 s a step would ask for 100 steps in this single frame, and the limit
    // must cut that off.
    Engine::Frame(2.0);  // a hitch
    EXPECT_LE(s->fixed, Engine::maxFixedSteps);
    s->fixed = 0;
    Time::timeScale = 0;
    StepSeconds(1.0);
    EXPECT_EQ(s->fixed, 0);
}
