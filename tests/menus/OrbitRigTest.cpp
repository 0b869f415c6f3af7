// The vehicle page's two drag turners: a drag across the page flings the trucks round on their
// stand, and an up or down drag over the empty part tilts the orbit rig; a drag that starts on a
// control does not tilt it.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Input.h"
#include "game/world/cameras/InputManager.h"
#include "game/world/cameras/cameraControl.h"
#include "tests/support/GameHarness.h"

namespace {

class OrbitRigTest : public testsupport::GameHarness {
protected:
    void TearDown() override {
        GameHarness::TearDown();
        game::InputManager::MouseMoved.Clear();
    }
    static float Yaw(const char* name) { return engine::GameObject::Find(name)->transform->EulerAngles().y; }
    static float Pitch() { return engine::GameObject::Find("CameraRig")->transform->EulerAngles().x; }
    static float Step(float a, float b) { return std::remainder(b - a, 360.0f); }
    /// Ten frames of equal moves, then the finger lifts; window pixels from the top-left.
    void Drag(engine::Vec2 from, engine::Vec2 by) {
        engine::Input::QueuePointerDown(0, from);
        testsupport::StepFrames(1);
        for (int i = 1; i <= 10; ++i) {
            engine::Input::QueuePointerMove(0, from + by * (static_cast<float>(i) / 10));
            testsupport::StepFrames(1);
        }
        engine::Input::QueuePointerUp(0, from + by);
        testsupport::StepFrames(1);
    }
};

TEST_F(OrbitRigTest, ADragAcrossThePageFlingsTheTrucksRoundAndTheSpinDiesAway) {
    Start("LevelsSelection");
    testsupport::StepSeconds(2);
    float before = Yaw("Trucks");
    float rigBefore = Yaw("CameraRig");
    Drag({640, 250}, {100, 0});  // "Mouse X" 1 a frame
    float released = Yaw("Trucks");
    EXPECT_GT(std::abs(Step(before, released)), 5) << "the stand turned with the drag";
    testsupport::StepFrames(10);
    EXPECT_GT(std::abs(Step(released, Yaw("Trucks"))), 1) << "and keeps turning once let go";
    testsupport::StepSeconds(3);
    float settled = Yaw("Trucks");
    testsupport::StepFrames(10);
    EXPECT_NEAR(Step(settled, Yaw("Trucks")), 0, 0.05f) << "until the spin has died away";
    EXPECT_NEAR(Step(rigBefore, Yaw("CameraRig")), 0, 0.01f) << "the camera does not swing round";
}

TEST_F(OrbitRigTest, AnUpOrDownDragOverTheEmptyPageTiltsTheCameraButNotOneStartedOnAControl) {
    Start("LevelsSelection");
    testsupport::StepSeconds(2);
    float before = Pitch();
    // Window pixels, y down: a drag down the screen, above the truck; "Mouse Y" -0.6 a frame.
    Drag({640, 250}, {0, 60});
    testsupport::StepSeconds(2);
    EXPECT_GT(Step(before, Pitch()), 5) << "the rig tipped to look further down";
    EXPECT_FALSE(game::cameraControl::SwipeStart) << "the drag ends when the finger lifts";

    float settled = Pitch();
    Drag({1190, 340}, {0, 60});  // starts on the Next button
    testsupport::StepSeconds(2);
    EXPECT_NEAR(Step(settled, Pitch()), 0, 0.5f);
}

}  // namespace
