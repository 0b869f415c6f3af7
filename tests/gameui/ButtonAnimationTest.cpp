// A button on a canvas, pressed through the input queue as a finger would.
#include "game/ui/ButtonAnimation.h"

#include <gtest/gtest.h>

#include "engine/core/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "tests/gameui/UiMotionFixture.h"

namespace game {
namespace {

using testsupport::StepFrames;
using testsupport::StepSeconds;

// Presses a button that shrinks to 0.9 while held and returns to full size on release. Most tests
// queue pointer events at the button's place on the screen and step frames, so the press travels
// through the input layer and the event system to the button and on to its animation. The results
// are the flags of the animation, the object's scale and the number of tweens running on it.
// TearDown takes the event system out again before the base fixture goes down.
class ButtonAnimationTest : public UiMotionFixture {
protected:
    void SetUp() override {
        UiMotionFixture::SetUp();
        engine::EventSystem::Install();
        engine::GameObject* canvas = engine::GameObject::Create("Canvas");
        canvas->AddComponent<engine::Canvas>();
        canvas->AddComponent<engine::RectTransform>()->Stretch();
        buttonObject = engine::GameObject::Create("PauseBtn", canvas->transform);
        buttonObject->AddComponent<engine::RectTransform>()->Place({0.5f, 0.5f}, {0, 0}, {200, 100});
        buttonObject->AddComponent<engine::Image>();
        anim = buttonObject->AddComponent<ButtonAnimation>();
        // A linear shrink makes the scale easy to work out part way: after 0.05 s it is half way
        // from 1 to 0.9, at 0.95.
        anim->effectType = engine::EaseType::linear;
        buttonObject->AddComponent<engine::Button>();
        StepFrames(1);  // Start hooks the animation to the button added after it
    }
    void TearDown() override {
        engine::Engine::RemoveSystem(&engine::EventSystem::Instance());
        UiMotionFixture::TearDown();
    }
    // The button sits in the middle of a 1280x720 screen; window coordinates run from the top.
    static void Press() { engine::Input::QueuePointerDown(0, {640, 360}); }
    // Same pointer number and place as in Press, so the two make up one touch.
    static void Release() { engine::Input::QueuePointerUp(0, {640, 360}); }
    engine::Vec3 Scale() const { return buttonObject->transform->LocalScale(); }

    engine::GameObject* buttonObject = nullptr;
    ButtonAnimation* anim = nullptr;
};

TEST_F(ButtonAnimationTest, HoldingShrinksTheButtonAndReleasingSnapsItBackNextFrame) {
    Press();
    StepFrames(1);
    EXPECT_TRUE(anim->_pressed);
    EXPECT_TRUE(anim->mb_btnDown);
    EXPECT_EQ(engine::TweenSystem::Count(buttonObject), 1);
    StepSeconds(0.05);
    EXPECT_NEAR(Scale().x, 0.95f, 1e-3f);
    // The shrink has ended by now and the scale stays at 0.9 for as long as the button is held.
    StepSeconds(0.1);
    EXPECT_EQ(Scale(), engine::Vec3(0.9f, 0.9f, 1));

    Release();
    StepFrames(1);
    EXPECT_FALSE(anim->_pressed);
    EXPECT_FALSE(anim->mb_btnDown);
    EXPECT_EQ(Scale(), engine::Vec3(1));
    // The release also removes the shrink; a tween left running would go on writing the scale.
    EXPECT_EQ(engine::TweenSystem::Count(buttonObject), 0);
}

TEST_F(ButtonAnimationTest, ADownAndUpWithinOneFrameStartsNeitherTween) {
    // Both widget events between two frames, as a synthetic tap delivers them.
    auto* button = buttonObject->GetComponent<engine::Button>();
    // Called on the widget directly, because the input queue would keep the touch down for a frame
    // and the two events would not fall between the same frames.
    button->OnPointerDown({640, 360});
    button->OnPointerUp({640, 360});
    StepFrames(1);
    EXPECT_FALSE(anim->_pressed);
    EXPECT_FALSE(anim->mb_btnDown);
    EXPECT_EQ(engine::TweenSystem::Count(buttonObject), 0);
    StepSeconds(0.2);
    EXPECT_EQ(Scale(), engine::Vec3(1));
}

TEST_F(ButtonAnimationTest, AQuickTapIsHeldForOneFrameShrinksThenSnapsBackInTheNext) {
    // The input layer keeps a touch down for at least one frame, so a tap is a one-frame hold.
    Press();
    // Already queued before the first frame, yet it takes effect only in the second, so the shrink
    // has started by then.
    Release();
    StepFrames(1);
    EXPECT_TRUE(anim->mb_btnDown);
    EXPECT_EQ(engine::TweenSystem::Count(buttonObject), 1);
    StepFrames(1);
    EXPECT_FALSE(anim->mb_btnDown);
    EXPECT_EQ(Scale(), engine::Vec3(1));
    EXPECT_EQ(engine::TweenSystem::Count(buttonObject), 0);
}

TEST_F(ButtonAnimationTest, AReleaseBeforeTheShrinkEndsStillSnapsToFullSize) {
    Press();
    // Three frames are about 0.05 s, so the button is caught while still shrinking.
    StepFrames(3);
    ASSERT_LT(Scale().x, 1.0f);
    Release();
    StepFrames(1);
    EXPECT_EQ(Scale(), engine::Vec3(1));
    // Longer than the whole shrink, so one still running would show up in the scale.
    StepSeconds(0.2);  // the shrink it replaced never comes back
    EXPECT_EQ(Scale(), engine::Vec3(1));
}

TEST_F(ButtonAnimationTest, TheButtonReactsWhileTheGameIsPaused) {
    // The shrink must run on time that ignores the time scale, or a pause menu's buttons would not
    // react.
    engine::Time::timeScale = 0;
    Press();
    StepSeconds(0.2);
    EXPECT_EQ(Scale(), engine::Vec3(0.9f, 0.9f, 1));
    Release();
    StepFrames(1);
    EXPECT_EQ(Scale(), engine::Vec3(1));
}

TEST_F(ButtonAnimationTest, WithoutAButtonItsPointerCallsStillDriveIt) {
    engine::GameObject* plain = engine::GameObject::Create("Plain");
    auto* bare = plain->AddComponent<ButtonAnimation>();
    // With no button to pass events on, the test calls the animation's pointer methods itself; the
    // flags they set take effect in the frames that follow.
    bare->OnPointerDown();
    StepSeconds(0.2);
    EXPECT_EQ(plain->transform->LocalScale(), engine::Vec3(0.9f, 0.9f, 1));
    bare->OnPointerUp();
    StepFrames(1);
    EXPECT_EQ(plain->transform->LocalScale(), engine::Vec3(1));
}

TEST_F(ButtonAnimationTest, AButtonDestroyedBeforeItsAnimationLeavesNothingDangling) {
    Press();
    StepFrames(1);
    // The button goes first, while pressed and with its animation still alive, so the animation
    // has to manage without it for a frame. The object follows, and then a release arrives for
    // something that is no longer there.
    engine::Destroy(buttonObject->GetComponent<engine::Button>());
    StepFrames(1);
    engine::Destroy(buttonObject);
    Release();
    StepFrames(2);
    // Counts tweens on all objects, since the button's own object has been destroyed.
    EXPECT_EQ(engine::TweenSystem::RunningCount(), 0u);
}

}  // namespace
}  // namespace game
