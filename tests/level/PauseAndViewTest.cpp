// Pause, resume and retry from the pause page, and the camera button's two views.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Input.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "game/vehicles/TruckTemplate.h"
#include "engine/ui/Widgets.h"
#include "tests/level/LevelFixture.h"
#include "vehicle/ChaseCamera.h"

using namespace leveltest;
using engine::Time;

namespace {

// Presses the level's own buttons and checks what they do to the pages, the clock and the camera.
// The pause tests begin at 4 s, past the 3 s introduction, with a session controller present so
// that announcements can be counted. Pausing takes effect in two stages: the page opens at once,
// while timeScale drops to 0 a second later, so the tests act both before and after that moment.
// The view tests begin at 3.5 s, when the chase camera is live, and follow its target, its drawn
// layers and its heading.
class PauseTest : public LevelFixture {
protected:
    void SetUp() override {
        LevelFixture::SetUp();
        WithSessionController();
        Play(1);
        RunUntil(4);
    }
};

TEST_F(PauseTest, ClockStopsOneSecondAfterThePauseAndRunsAgainOnResume) {
    // Set before the press, because the page's total is checked straight after it opens.
    coins(250);
    ASSERT_TRUE(Press("PauseBtn"));
    EXPECT_TRUE(Level().PausePopup->activeSelf());
    EXPECT_EQ(Level().Pause_TotalScoreText->text, "250");
    Run(0.9);
    EXPECT_EQ(Time::timeScale, 1.0f) << "the game runs on for a second behind the page";
    // 0.9 s and 0.2 s together pass the one-second mark. StepSeconds goes on stepping frames while
    // timeScale is 0, which the 3 s below depend on: game time does not move during them.
    testsupport::StepSeconds(0.2);
    EXPECT_EQ(Time::timeScale, 0.0f);
    EXPECT_FALSE(Level().StartTimer);

    float left = Level().TimeLeft();
    double gameTime = Time::time;
    testsupport::StepSeconds(3);
    // Compared exactly, without a tolerance: not even one frame may be taken off the clock while
    // the game is paused.
    EXPECT_EQ(Level().TimeLeft(), left) << "the level clock is held";
    EXPECT_EQ(Time::time, gameTime);

    ASSERT_TRUE(Press("ResumeBtn"));
    EXPECT_FALSE(Level().PausePopup->activeSelf());
    EXPECT_EQ(Time::timeScale, 1.0f);
    EXPECT_TRUE(Level().StartTimer);
    Run(2);
    EXPECT_NEAR(Level().TimeLeft(), left - 2, 0.1f);
}

TEST_F(PauseTest, ThePausePanelSlidesInFromAbove) {
    ASSERT_TRUE(Press("PauseBtn"));
    GameObject* panel = Level().PausePopup->transform->Find("PopUp")->gameObject;
    // Read straight after the press, when the panel has hardly begun to move and is still far
    // above its resting height of 0.
    EXPECT_GT(panel->transform->LocalPosition().y, 300) << "on its way down";
    Run(0.5);
    EXPECT_NEAR(panel->transform->LocalPosition().y, 0, 0.5f) << "in place after 0.4 s";
}

TEST_F(PauseTest, ResumingWithinTheFirstSecondLeavesTheGameRunning) {
    ASSERT_TRUE(Press("PauseBtn"));
    // Resuming at 0.4 s comes before the stop due at 1 s. The 2 s stepped afterwards run past that
    // moment, so a stop still pending would show up as a timeScale of 0.
    Run(0.4);
    ASSERT_TRUE(Press("ResumeBtn"));
    testsupport::StepSeconds(2);
    EXPECT_EQ(Time::timeScale, 1.0f);
    EXPECT_TRUE(Level().StartTimer);
}

TEST_F(PauseTest, RetryFromThePauseFailsTheLevel) {
    coins(90);
    ASSERT_TRUE(Press("PauseBtn"));
    // Past the one-second mark the game really stands still, so the later check for 1.0 shows that
    // retry itself sets time going again.
    testsupport::StepSeconds(1.5);
    ASSERT_EQ(Time::timeScale, 0.0f);
    ASSERT_TRUE(Press("RetryBtn_Pause"));
    EXPECT_FALSE(Level().PausePopup->activeSelf());
    EXPECT_TRUE(Level().LevelFailPopup->activeSelf());
    EXPECT_EQ(Level().LF_TotalScoreText->text, "90");
    EXPECT_TRUE(Level().lvlLc);
    EXPECT_EQ(Time::timeScale, 1.0f);
    EXPECT_EQ(Announced("LF"), 1);
    float left = Level().TimeLeft();
    Run(2);
    EXPECT_EQ(Level().TimeLeft(), left) << "an ended level's clock stands";
    // Giving up from the pause page leads straight to the fail page, with no offer to continue in
    // between.
    EXPECT_FALSE(Level().Isresumepageopened);
}

TEST_F(PauseTest, HomeFromThePauseGoesBackToTheSelection) {
    ASSERT_TRUE(Press("PauseBtn"));
    testsupport::StepSeconds(1.5);
    ASSERT_TRUE(Press("HomeBtn"));
    // The way home passes through the loading scene, and SceneToLoad holds the scene that is to
    // follow it.
    EXPECT_EQ(ActiveScene(), "LoadingScene");
    EXPECT_EQ(game::GameEnums::SceneToLoad, "LevelsSelection");
}

// Unlike the pause tests, these run without a session controller, and each one starts its own
// level.
class ViewTest : public LevelFixture {};

TEST_F(ViewTest, CameraButtonAlternatesDriverAndOutsideViews) {
    Play(1);
    RunUntil(3.5);
    auto* chase = Level().RccCamera->GetComponent<vehicle::ChaseCamera>();
    ASSERT_NE(chase, nullptr);
    EXPECT_EQ(chase->Target(), Truck());
    EXPECT_FALSE(Level().Cockpit->activeSelf());

    ASSERT_TRUE(Press("CameraBtn"));
    // The target is a child of the DriverCam object and not that object itself, so the view can
    // turn while the seat mount keeps its place.
    EXPECT_EQ(chase->Target()->transform->Parent(), GameObject::FindWithTag("DriverCam")->transform)
        << "the camera rides the look-around mount on the driver's seat";
    EXPECT_EQ(chase->view(), vehicle::ChaseCamera::View::Mounted);
    EXPECT_TRUE(Level().Cockpit->activeSelf());
    EXPECT_EQ(Level().CamCount, 1);
    // The press changes the target at once, but the camera needs frames to move there.
    testsupport::StepFrames(2);
    EXPECT_NEAR(glm::distance(Level().RccCamera->transform->Position(),
                              GameObject::FindWithTag("DriverCam")->transform->Position()), 0, 0.3f)
        << "the camera sits in the cab";
    // cullingMask holds one bit per layer, so the layer number has to be shifted into place first:
    // layer 3, for example, is the value 8.
    const std::uint32_t glass = 1u << game::TruckTemplate::glassLayer;
    auto* view = Level().RccCamera->GetComponentInChildren<engine::Camera>();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->cullingMask & glass, 0u) << "from the seat, the cab's own glass is not drawn";

    ASSERT_TRUE(Press("CameraBtn"));
    EXPECT_EQ(chase->Target(), Truck());
    EXPECT_EQ(chase->view(), vehicle::ChaseCamera::View::Chase);
    EXPECT_FALSE(Level().Cockpit->activeSelf());
    EXPECT_EQ(Level().CamCount, 0);
    EXPECT_NE(view->cullingMask & glass, 0u) << "from outside it is";
}

namespace {

/// Degrees the camera looks to the right of the truck's heading, the short way round.
float LookOffTheRoad(GameObject* camera, GameObject* truck) {
    // Taking x before z makes 0 degrees point along +z and 90 degrees along +x.
    auto heading = [](GameObject* o) {
        const engine::Vec3 f = o->transform->Forward();
        return glm::degrees(std::atan2(f.x, f.z));
    };
    // Brings the difference into -180 to 180. With the camera at 170 and the truck at -170 the
    // plain difference is 340, and the remainder gives -20.
    return std::remainder(heading(camera) - heading(truck), 360.0f);
}

}  // namespace

TEST_F(ViewTest, ADragAcrossTheWindscreenLooksAroundAndTheViewSwingsBackWhenLetGo) {
    Play(1);
    RunUntil(3.5);
    ASSERT_TRUE(Press("CameraBtn"));
    testsupport::StepFrames(2);
    GameObject* camera = Level().RccCamera.Get();
    EXPECT_NEAR(LookOffTheRoad(camera, Truck()), 0, 1) << "the driver looks down the road";

    // Window pixels from the top-left: the middle of the windscreen, then 200 px to the right.
    engine::Vec2 at{640, 330};
    // Pointer events are queued, so a frame has to be stepped after each one before its effect can
    // be checked.
    engine::Input::QueuePointerDown(0, at);
    testsupport::StepFrames(1);
    EXPECT_NEAR(LookOffTheRoad(camera, Truck()), 0, 1) << "pressing alone does not turn the view";
    // The drag is spread over four frames: each move of 50 px is 5 units, or 10 degrees, which
    // adds up to 40.
    for (int i = 0; i < 4; ++i) {
        at.x += 50;
        engine::Input::QueuePointerMove(0, at);
        testsupport::StepFrames(1);
    }
    // 200 px is 20 units of "Mouse X", at 2 degrees each.
    EXPECT_NEAR(std::abs(LookOffTheRoad(camera, Truck())), 40, 3);
    engine::Input::QueuePointerUp(0, at);
    testsupport::StepSeconds(1.5);
    EXPECT_NEAR(LookOffTheRoad(camera, Truck()), 0, 1) << "let go, the view is back on the road";
}

}  // namespace
