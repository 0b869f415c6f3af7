// Clips on a small model: a body with a leg that swings. What is checked is where the parts
// really are after the frames have run.
#include <gtest/gtest.h>

#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

// Three keys make one stride: rest at 0, the full angle at half the period, rest again at its end.
// With 30 degrees and a period of 1 the leg is at 30 after 0.5 s and back at 0 after 1 s, so a
// loop has no jump at the seam.
std::shared_ptr<AnimationClip> Swing(const std::string& name, float angle, float period, AnimationClip::Wrap wrap) {
    auto clip = std::make_shared<AnimationClip>(name, wrap);
    clip->AddKey("Leg", {0, Vec3(0), Vec3(0)});
    clip->AddKey("Leg", {period / 2, Vec3(0), Vec3(angle, 0, 0)});
    clip->AddKey("Leg", {period, Vec3(0), Vec3(0)});
    return clip;
}

// Angles can be read back as 0 to 360, so those above 180 are turned into negative ones: 320
// becomes -40. The leg is looked up by name on each call, so a replaced leg is measured too.
float LegAngle(GameObject* body) {
    Vec3 e = body->transform->Find("Leg")->LocalEulerAngles();
    return e.x > 180 ? e.x - 360 : e.x;
}

class AnimationTest : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        // The engine has to be set up before a scene can be made.
        EngineFixture::SetUp();
        Scene& scene = EmptyScene();
        body = scene.CreateObject("Dino");
        scene.CreateObject("Leg", body->transform);
        anim = body->AddComponent<Animation>();
        anim->AddClip(Swing("WalkNew", 30, 1, AnimationClip::Wrap::Loop));
        // Swings the other way in half the time, so the run cannot be mistaken for the walk when
        // the two are blended.
        anim->AddClip(Swing("RunNew", -40, 0.5f, AnimationClip::Wrap::Loop));
        auto die = std::make_shared<AnimationClip>("DieNew", AnimationClip::Wrap::Once);
        // The empty path poses the body itself rather than a child.
        die->AddKey("", {0, Vec3(0), Vec3(0)});
        die->AddKey("", {1, Vec3(0, -0.5f, 0), Vec3(0, 0, 90)});
        anim->AddClip(die);
    }
    GameObject* body = nullptr;
    Animation* anim = nullptr;
};

TEST_F(AnimationTest, PlayedClipMovesTheChildAndLoops) {
    anim->Play("WalkNew");
    testsupport::StepSeconds(0.5);
    // The leg turns 60 degrees a second, so the tolerance of 1.5 degrees allows for 0.025 s of
    // clip time.
    EXPECT_NEAR(LegAngle(body), 30, 1.5f) << "half way through the stride";
    testsupport::StepSeconds(0.5);
    EXPECT_NEAR(LegAngle(body), 0, 1.5f);
    testsupport::StepSeconds(0.5);
    EXPECT_NEAR(LegAngle(body), 30, 1.5f) << "a loop starts over";
    EXPECT_TRUE(anim->IsPlaying("WalkNew"));
    // Play() reports false for a clip that was not added.
    EXPECT_FALSE(anim->Play("FlyNew"));
}

TEST_F(AnimationTest, AVisualOnlyClipKeepsItsTimeButPosesNothingWhileNobodySees) {
    anim->visualOnly = true;
    anim->Play("WalkNew");
    // This flag is static and shared beyond this test, so it is set back to true before the test
    // ends.
    engine::Screen::seen = false;
    testsupport::StepSeconds(0.5);
    EXPECT_NEAR(LegAngle(body), 0, 1e-3f) << "not posed";
    EXPECT_TRUE(anim->IsPlaying("WalkNew"));
    engine::Screen::seen = true;
    testsupport::StepSeconds(0.25);
    // 0.5 s unseen and 0.25 s seen put the clip at 0.75 s, half way down from 30 to 0, which is 15
    // degrees.
    EXPECT_NEAR(LegAngle(body), 30 * 0.5f, 2.0f) << "posed where the clip has got to: three quarters of a stride";

    // A clip that is not visual only poses as ever.
    anim->visualOnly = false;
    engine::Screen::seen = false;
    // Play() starts the clip over. Going on from 0.75 s would end at 1.25 s with the leg at 15
    // degrees, not at 30.
    anim->Play("WalkNew");
    testsupport::StepSeconds(0.5);
    engine::Screen::seen = true;
    EXPECT_NEAR(LegAngle(body), 30, 1.5f);
}

TEST_F(AnimationTest, AReplacedChildIsAnimatedInItsPlace) {
    anim->Play("WalkNew");
    testsupport::StepSeconds(0.25);
    GameObject* old = body->transform->Find("Leg")->gameObject;
    Destroy(old);
    // Lets the destruction take effect before the new leg is made, so that a single child bears
    // the name.
    testsupport::StepFrames(1);
    // The clip knows its part by the path "Leg", so the new object has to be picked up without
    // another call to Play().
    GameObject::Create("Leg", body->transform);
    testsupport::StepSeconds(0.25);  // half way through the stride again
    EXPECT_NEAR(LegAngle(body), 30, 1.5f);
}

// Two seconds are twice the clip's length: it has stopped, but the body keeps the last key's pose,
// lowered by 0.5 and turned by 90 degrees.
TEST_F(AnimationTest, OnceClipEndsOnItsLastPose) {
    anim->Play("DieNew");
    testsupport::StepSeconds(2);
    EXPECT_FALSE(anim->IsPlaying("DieNew"));
    EXPECT_NEAR(body->transform->LocalPosition().y, -0.5f, 1e-3);
    EXPECT_NEAR(body->transform->LocalEulerAngles().z, 90, 0.5f);
}

TEST_F(AnimationTest, CrossFadeBlendsThenHandsOver) {
    anim->Play("WalkNew");
    testsupport::StepFrames(1);
    anim->CrossFade("RunNew", 0.5f);
    testsupport::StepSeconds(0.25);
    // After 0.25 s of a 0.5 s fade both clips carry half the weight.
    EXPECT_NEAR(anim->Weight("RunNew"), 0.5f, 0.05f);
    EXPECT_NEAR(anim->Weight("WalkNew"), 0.5f, 0.05f);
    // 0.25 + 0.35 = 0.6 s is past the end of the fade, so the walk must have been stopped and not
    // merely weigh nothing.
    testsupport::StepSeconds(0.35);
    EXPECT_FLOAT_EQ(anim->Weight("RunNew"), 1);
    EXPECT_FALSE(anim->IsPlaying("WalkNew"));
    // Fully on the run now: over one of its strides the leg swings back to -40 and forward to 0.
    float lowest = 0, highest = -90;
    // Thirty frames of 1/60 s cover one 0.5 s stride. Looking for the extremes avoids having to
    // know where in the stride the fade ended.
    for (int i = 0; i < 30; ++i) {
        testsupport::StepFrames(1);
        lowest = std::min(lowest, LegAngle(body));
        highest = std::max(highest, LegAngle(body));
    }
    EXPECT_NEAR(lowest, -40, 2);
    EXPECT_NEAR(highest, 0, 2);
}

// v is handed in by reference and carries the speed from one step to the next, so the same
// variable must go into each call for one movement.
TEST(SmoothDampTest, CoversNinetyNinePercentInAboutThreeSmoothTimesWithoutOvershoot) {
    float x = 0, v = 0, smooth = 0.3f;
    int frames = 0;
    float highest = 0;
    // The frame limit ends the loop should the value never get there; the time check below then
    // fails.
    while (x < 0.99f && frames < 1000) {
        x = Math::SmoothDamp(x, 1, v, smooth, 1.0f / 60);
        highest = std::max(highest, x);
        ++frames;
    }
    EXPECT_NEAR(frames / 60.0f, 1.0f, 0.1f) << "99 % of the way in about a second";
    // Ten more seconds at the target, in which an overshoot or a drift would show.
    for (int i = 0; i < 600; ++i) highest = std::max(highest, x = Math::SmoothDamp(x, 1, v, smooth, 1.0f / 60));
    EXPECT_LE(highest, 1.0001f);
    EXPECT_NEAR(x, 1, 1e-4);
    // A long step does not blow up.
    float y = 0, w = 0;
    // One step of 1 s is ten times the smooth time, far from the small steps above. The value must
    // come close to 10 without passing it.
    y = Math::SmoothDamp(y, 10, w, 0.1f, 1.0f);
    EXPECT_GT(y, 9);
    EXPECT_LE(y, 10);
}

TEST_F(AnimationTest, AnimatorFollowsItsBooleanParameter) {
    GameObject* gate = SceneManager::GetActiveScene()->CreateObject("Gate");
    SceneManager::GetActiveScene()->CreateObject("Leg", gate->transform);
    auto* animator = gate->AddComponent<Animator>();
    auto closed = std::make_shared<AnimationClip>("Closed", AnimationClip::Wrap::Loop);
    // Two equal keys hold the leg at 0, so the Closed state itself brings the leg back from 80
    // degrees.
    closed->AddKey("Leg", {0, Vec3(0), Vec3(0)});
    closed->AddKey("Leg", {1, Vec3(0), Vec3(0)});
    auto open = std::make_shared<AnimationClip>("Open", AnimationClip::Wrap::Once);
    open->AddKey("Leg", {0, Vec3(0), Vec3(0)});
    open->AddKey("Leg", {1, Vec3(0), Vec3(80, 0, 0)});
    AnimatorController controller;
    controller.states = {{"Closed", closed}, {"Open", open}};
    // A transition lists its source state, its target, the parameter, the value that triggers it
    // and the fade time. The two use the same parameter with opposite values.
    controller.transitions = {{"Closed", "Open", "open", true, 0.1f}, {"Open", "Closed", "open", false, 0.1f}};
    controller.parameters = {{"open", false}};
    animator->SetController(controller);
    testsupport::StepSeconds(0.5);
    EXPECT_EQ(animator->CurrentState(), "Closed");
    EXPECT_NEAR(LegAngle(gate), 0, 0.5f);

    animator->SetBool("open", true);
    // Long enough for the 0.1 s fade and the 1 s clip. Open plays once, so the leg then stays at
    // 80.
    testsupport::StepSeconds(1.5);
    EXPECT_EQ(animator->CurrentState(), "Open");
    EXPECT_NEAR(LegAngle(gate), 80, 1.0f);
    animator->SetBool("open", false);
    // Half a second is enough here: Closed has a constant pose, so just the 0.1 s fade has to
    // pass.
    testsupport::StepSeconds(0.5);
    EXPECT_EQ(animator->CurrentState(), "Closed");
    EXPECT_NEAR(LegAngle(gate), 0, 1.0f);
}

}  // namespace
