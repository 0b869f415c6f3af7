// The shared pop-up motions: the panel's entrance from above, the late close button, the fade.
#include "game/ui/PopUpMotion.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/ui/Widgets.h"
#include "game/ui/PopUpPage.h"
#include "tests/gameui/UiMotionFixture.h"

namespace game {
namespace {

using testsupport::StepFrames;
using testsupport::StepSeconds;
using engine::Vec3;

/// The smallest page: what the rating, sharing and gift pages do when opened and closed.
class ProbePage : public PopUpPage {
public:
    static inline engine::Ref<ProbePage> instance;
    void Awake() override {
        // The reference is stored before the base class hides the page, so the page can be found
        // while it is inactive.
        instance = this;
        PopUpPage::Awake();
    }
    void Open() { ShowPage(); }
    void Close() { HidePage(); }
};

// The tests call the motions directly on bare objects, except the last, which goes through
// ProbePage. The base fixture clears the tweens around each test and sets the time scale back to
// 1, which the fade test relies on because it leaves it at 0.
class PopUpMotionTest : public UiMotionFixture {};

TEST_F(PopUpMotionTest, TheEntranceSlidesFromLocalHeight1000ToTheOriginOnASpringIn04Seconds) {
    engine::GameObject* page = engine::GameObject::Create("SharePage");
    // With the page away from the origin, local and world positions differ, so the checks below
    // hold only for a slide in local space.
    page->transform->SetLocalPosition({640, 360, 0});
    engine::GameObject* popUp = engine::GameObject::Create("PopUp", page->transform);
    popUp->transform->SetLocalPosition({25, -40, 0});  // left off-centre by an earlier close

    PopUpMotion::SlideIn(popUp);
    EXPECT_EQ(popUp->transform->LocalPosition(), Vec3(0, 1000, 0));
    const std::vector<int> framesToCheck = {6, 12, 18};
    int stepped = 0;
    for (int frame : framesToCheck) {
        // The frames in the list are counted from the start of the slide, so only the difference
        // is stepped: 6 each time, for t = 0.25, 0.5 and 0.75.
        StepFrames(frame - stepped);
        stepped = frame;
        float t = static_cast<float>(frame * testsupport::kFrame / 0.4);
        EXPECT_NEAR(popUp->transform->LocalPosition().y, engine::Ease(engine::EaseType::spring, 1000, 0, t), 0.5f)
            << "frame " << frame;
        // The old x of 25 is dropped at once and not eased away, so x is 0 from the start.
        EXPECT_EQ(popUp->transform->LocalPosition().x, 0.0f);
    }
    // The last 6 frames make 24, or 0.4 s, where the panel must land exactly on the origin and its
    // tween must be gone.
    StepFrames(24 - stepped);
    EXPECT_EQ(popUp->transform->LocalPosition(), Vec3(0));
    EXPECT_EQ(engine::TweenSystem::Count(popUp), 0);
}

TEST_F(PopUpMotionTest, TheSpringCarriesThePanelPastItsPlaceBeforeItSettles) {
    engine::GameObject* popUp = engine::GameObject::Create("PopUp");
    PopUpMotion::SlideIn(popUp);
    float lowest = 1000;
    for (int frame = 0; frame < 24; ++frame) {
        StepFrames(1);
        lowest = std::min(lowest, popUp->transform->LocalPosition().y);
    }
    // The goal is 0, so a negative height is overshoot; -10 asks for at least 1% of the 1000
    // travelled.
    EXPECT_LT(lowest, -10.0f);
    EXPECT_EQ(popUp->transform->LocalPosition().y, 0.0f);
}

TEST_F(PopUpMotionTest, SlideInCanFirstStopEveryTweenOfThePanel) {
    engine::GameObject* popUp = engine::GameObject::Create("PopUp");
    engine::TweenSystem::ScaleTo(popUp, {{"x", 3}, {"time", 2.0f}});
    PopUpMotion::SlideIn(popUp, false);
    // Without the stop, the scale tween runs on beside the slide. The next call removes both of
    // them and adds one new slide.
    EXPECT_EQ(engine::TweenSystem::Count(popUp), 2);
    PopUpMotion::SlideIn(popUp, true);
    EXPECT_EQ(engine::TweenSystem::Count(popUp), 1);
}

TEST_F(PopUpMotionTest, TheLateCloseButtonAppearsAfter25SecondsAndGrowsToItsScale) {
    engine::GameObject* closeBtn = engine::GameObject::Create("CloseBtn");
    closeBtn->transform->SetLocalScale({1.2f, 1.2f, 1});
    PopUpMotion::LateCloseButton(closeBtn, false);
    // The button shrinks to nothing at once, not when the delay ends, so it stays unseen for the
    // 2.5 s. The z scale is left at 1.
    EXPECT_EQ(closeBtn->transform->LocalScale(), Vec3(0, 0, 1));
    StepSeconds(2.5);
    EXPECT_NEAR(closeBtn->transform->LocalScale().x, 0.0f, 1e-3f);
    // Growing takes 0.5 s, so 2.75 s after the call is its halfway point, t = 0.5.
    StepSeconds(0.25);
    EXPECT_NEAR(closeBtn->transform->LocalScale().x, engine::Ease(engine::EaseType::spring, 0, 1.2f, 0.5f), 1e-3f);
    StepSeconds(0.25);
    EXPECT_EQ(closeBtn->transform->LocalScale(), Vec3(1.2f, 1.2f, 1));
}

TEST_F(PopUpMotionTest, WithResetTheCloseButtonDropsItsTweensAndGrowsToFullSize) {
    // A close button left shrunk by its press animation, still shrinking.
    engine::GameObject* closeBtn = engine::GameObject::Create("CloseBtn");
    closeBtn->transform->SetLocalScale({0.9f, 0.9f, 1});
    // This move would still be running after the 3 s below, so a position still at the origin
    // shows that the reset dropped it.
    engine::TweenSystem::MoveTo(closeBtn, {{"x", 50}, {"time", 5.0f}});

    // A second button with the same shrunk scale is handled without reset: it grows back to the
    // 0.9 it had, while the first goes to 1.
    engine::GameObject* sharedBtn = engine::GameObject::Create("SharePageCloseBtn");
    sharedBtn->transform->SetLocalScale({0.9f, 0.9f, 1});

    PopUpMotion::LateCloseButton(closeBtn, true);   // coins pop-up
    PopUpMotion::LateCloseButton(sharedBtn, false);  // share page
    EXPECT_EQ(engine::TweenSystem::Count(closeBtn), 1);
    StepSeconds(3.0);
    EXPECT_EQ(closeBtn->transform->LocalScale(), Vec3(1));
    EXPECT_EQ(closeBtn->transform->Position(), Vec3(0));
    EXPECT_EQ(sharedBtn->transform->LocalScale(), Vec3(0.9f, 0.9f, 1));
}

TEST_F(PopUpMotionTest, APictureFadesInOnRealTimeEvenWithTheGameStopped) {
    engine::GameObject* picture = engine::GameObject::Create("MenuAdImg");
    auto* image = picture->AddComponent<engine::Image>();
    image->color.a = 0;
    // A tween on game time would stand still now, so any change in alpha must come from real time.
    engine::Time::timeScale = 0;
    PopUpMotion::FadeIn(image, 1.0f);
    StepSeconds(0.5);
    // Halfway through, the fade is already ahead of a straight line, which would be at 0.5.
    EXPECT_GT(image->color.a, 0.5f);
    EXPECT_LT(image->color.a, 1.0f);
    StepSeconds(0.5);
    EXPECT_EQ(image->color.a, 1.0f);
}

TEST_F(PopUpMotionTest, APageHidesWhenItWakesAndEachOpeningRestartsTheEntrance) {
    engine::GameObject* page = engine::GameObject::Create("RatePage");
    engine::GameObject* popUp = engine::GameObject::Create("PopUp", page->transform);
    // The page is inactive while its PopUp field is set, so Awake() finds the field filled in.
    page->SetActive(false);
    auto* probe = page->AddComponent<ProbePage>();
    probe->PopUp = popUp;
    page->SetActive(true);  // the scene goes live: the page wakes and hides itself
    EXPECT_FALSE(page->activeSelf());
    EXPECT_EQ(ProbePage::instance.Get(), probe);
    EXPECT_FALSE(probe->IsShowing());

    probe->Open();
    EXPECT_TRUE(probe->IsShowing());
    EXPECT_EQ(popUp->transform->LocalPosition().y, 1000.0f);
    StepSeconds(0.2);
    // The panel must have left its start, or the check after the second Open() would not show a
    // restart.
    ASSERT_LT(popUp->transform->LocalPosition().y, 1000.0f);
    probe->Open();  // opened again while showing
    EXPECT_EQ(popUp->transform->LocalPosition().y, 1000.0f);
    // The restarted slide needs its full 0.4 s again; the first would have ended after 0.2 s more.
    StepSeconds(0.4);
    EXPECT_EQ(popUp->transform->LocalPosition(), Vec3(0));

    probe->Close();
    EXPECT_FALSE(probe->IsShowing());
    probe->Open();
    EXPECT_EQ(popUp->transform->LocalPosition().y, 1000.0f);
}

}  // namespace
}  // namespace game
