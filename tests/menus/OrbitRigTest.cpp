// The vehicle page's orbit rig: a drag across the empty part of the page swings the camera around
// the truck; a drag that starts on a control does not.
#include <gtest/gtest.h>

#include "engine/core/Input.h"
#include "game/world/cameras/cameraControl.h"
#include "tests/support/GameHarness.h"

namespace {

class OrbitRigTest : public testsupport::GameHarness {
protected:
    float RigYaw() const { return engine::GameObject::Find("CameraRig")->transform->EulerAngles().y; }
    void Drag(engine::Vec2 from, float dx) {
        engine::Input::QueuePointerDown(0, from);
        testsupport::StepFrames(1);
        for (int i = 1; i <= 10; ++i) {
            engine::Input::QueuePointerMove(0, from + engine::Vec2(dx * static_cast<float>(i) / 10, 0));
            testsupport::StepFrames(1);
        }
        engine::Input::QueuePointerUp(0, from + engine::Vec2(dx, 0));
        testsupport::StepSeconds(2);
    }
};

TEST_F(OrbitRigTest, DraggingTheEmptyPageSwingsTheCameraAroundTheTruck) {
    Start("LevelsSelection");
    testsupport::StepSeconds(2);
    float before = RigYaw();
    Drag({640, 250}, 100);  // above the truck, clear of every control: 10 units of "Mouse X", 120 degrees
    float after = RigYaw();
    float turned = std::fmod(after - before + 540.0f, 360.0f) - 180.0f;
    EXPECT_NEAR(std::abs(turned), 120, 2) << "the rig swung round";
    EXPECT_FALSE(game::cameraControl::SwipeStart) << "the swing stops when the finger lifts";

    float settled = RigYaw();
    Drag({1190, 340}, -300);  // starts on the Next button
    EXPECT_NEAR(RigYaw(), settled, 0.5f);
}

}  // namespace
