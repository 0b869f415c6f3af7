// The first-person mount turner, the pointer-movement reporter and the showcase spinner it drives.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "game/world/cameras/CameraRotate.h"
#include "game/world/cameras/FirstPersonCamera.h"
#include "game/world/cameras/InputManager.h"
#include "tests/worldcam/CameraFixture.h"

namespace worldcam {
namespace {

using engine::GameObject;
using game::CameraRotate;
using game::FirstPersonCamera;
using game::InputManager;

// Drives the drag scripts through queued pointer events, with a frame after each event so that the
// scripts see it. The point kept in the fixture follows the finger, so each drag starts where the
// last one ended. Ten pixels of drag count as one unit of mouse movement. InputManager passes that
// movement to its MouseMoved subscribers, among them the spinners, while the first-person camera
// is tested without it.
class DragTurnersTest : public CameraFixture {
protected:
    void SetUp() override {
        CameraFixture::SetUp();
        // Park the pointer mid-screen first, so later presses there bring no jump of the pointer.
        Down(at);
        Frame();
        Up(at);
        Frame();
        Frame();
    }
    void Press() {
        Down(at);
        Frame();
    }
    void DragBy(Vec2 delta) {
        at += delta;
        Move(at);
        Frame();
    }
    void Release() {
        Up(at);
        Frame();  // the pointer still counts as held in the frame it comes up
        Frame();
    }
    static float Yaw(GameObject* o) { return o->transform->EulerAngles().y; }
    Vec2 at{640, 360};
};

TEST_F(DragTurnersTest, FirstPersonCameraTurnsItsMountOnlyWhileSwipeIsOnAndKeepsItsYaw) {
    GameObject* mount = GameObject::Create("DriverMount");
    mount->transform->SetEulerAngles({20, 100, 15});
    GameObject* cam = GameObject::Create("DriverCam", mount->transform);
    auto* fp = cam->AddComponent<FirstPersonCamera>();
    fp->MParent = mount;
    Press();
    DragBy({50, 30});
    EXPECT_NEAR(Yaw(mount), 100, 1e-3f) << "swipe off: nothing turns";

    fp->SwipeEnabler();
    DragBy({50, 30});  // "Mouse X" 5: 10 degrees at speedH 2
    Vec3 e = mount->transform->EulerAngles();
    EXPECT_NEAR(e.y, 10, 1e-3f) << "the first swipe frame sets the heading from yaw, whatever it was";
    // A tiny negative angle can come back as almost 360; measured as a step from 0 it still counts
    // as close to zero.
    EXPECT_NEAR(AngleStep(0, e.x), 0, 1e-3f);
    EXPECT_NEAR(AngleStep(0, e.z), 0, 1e-3f);

    fp->SwipeDisable();
    // With swipe on, these 200 pixels would add 40 degrees.
    DragBy({200, 0});
    EXPECT_NEAR(Yaw(mount), 10, 1e-3f);
    fp->SwipeEnabler();
    DragBy({-25, 0});
    // -25 pixels are -2.5 units, or -5 degrees at speedH 2, taken from the 10 kept earlier. Had
    // the drag made with swipe off been stored, the result would be 45.
    EXPECT_NEAR(Yaw(mount), 5, 1e-3f) << "the yaw carries over between swipes";
}

TEST_F(DragTurnersTest, InputManagerReportsMovementOnlyWhileThePointerIsHeld) {
    GameObject::Create("Input")->AddComponent<InputManager>();
    std::vector<Vec2> reports;
    InputManager::MouseMoved.Add([&](float x, float y) { reports.push_back({x, y}); });
    testsupport::StepFrames(5);
    EXPECT_TRUE(reports.empty()) << "no button held";
    EXPECT_FALSE(InputManager::isMoved);

    Press();
    DragBy({40, -20});
    ASSERT_FALSE(reports.empty());
    EXPECT_FLOAT_EQ(reports.back().x, 4);
    EXPECT_FLOAT_EQ(reports.back().y, -2);
    EXPECT_TRUE(InputManager::isMoved);
    EXPECT_TRUE(engine::Log::Contains("move mouse::True"));

    Release();
    // The count is taken after the release, because frames up to then may still report.
    size_t held = reports.size();
    testsupport::StepFrames(5);
    EXPECT_EQ(reports.size(), held) << "button up: nothing more is reported";
    EXPECT_TRUE(InputManager::isMoved) << "never cleared";

    Down(at, 1);  // a finger on a touch screen
    Frame();
    Move(at + Vec2(30, 0), 1);
    Frame();
    ASSERT_GT(reports.size(), held);
    // The second finger's 30 pixels arrive as 3 units, the same scale as the mouse drag above.
    EXPECT_FLOAT_EQ(reports.back().x, 3);
    Up(at + Vec2(30, 0), 1);
    Frame();
}

TEST_F(DragTurnersTest, TheSpinnersFadeDecidesHowASingleDragKeepsTurningIt) {
    struct Case {
        float lerpRate;
        float stepRatio;  // of one frame's turn to the last one's, once the pointer is up; -1: never turns
    };
    GameObject::Create("Input")->AddComponent<InputManager>();
    // A rate of 0 repeats the same turn each frame, 0.5 halves it from frame to frame, and 1
    // leaves no turn at all.
    for (Case c : {Case{0, 1}, Case{0.5f, 0.5f}, Case{1, -1}}) {
        SCOPED_TRACE(c.lerpRate);
        GameObject* showcase = GameObject::Create("Showcase");
        showcase->AddComponent<CameraRotate>()->_lerpRate = c.lerpRate;
        Frame();  // subscribes when it starts
        Press();
        DragBy({100, 40});  // "Mouse X" 10
        Release();
        std::vector<float> steps;
        for (int i = 0; i < 4; ++i) {
            float before = Yaw(showcase);
            Frame();
            // Taking the step the short way round keeps it right across the wrap: 355 to 5 gives
            // 10, not -350.
            steps.push_back(AngleStep(before, Yaw(showcase)));
        }
        if (c.stepRatio < 0) {
            EXPECT_NEAR(Yaw(showcase), 0, 1e-4f);
        } else {
            // The first step must be clearly above zero, since the ratios below divide by it and
            // its successors.
            EXPECT_GT(steps[0], 1e-3f);
            for (size_t i = 1; i < steps.size(); ++i) EXPECT_NEAR(steps[i] / steps[i - 1], c.stepRatio, 1e-3f);
        }
        if (c.lerpRate == 0) {
            // 100 pixels are 10 units, and each unit turns the spinner by one degree.
            EXPECT_NEAR(steps[0], 10, 1e-3f) << "the whole drag, every frame";
        }
        // The spinner goes before the next case, so that the next drag turns only the new one.
        engine::Destroy(showcase);
        Frame();
    }
}

TEST_F(DragTurnersTest, DestroyingOneSpinnerLeavesTheOtherSubscribersInPlace) {
    GameObject::Create("Input")->AddComponent<InputManager>();
    int outsideCalls = 0;
    InputManager::MouseMoved.Add([&](float, float) { ++outsideCalls; });
    GameObject* first = GameObject::Create("First");
    first->AddComponent<CameraRotate>();
    GameObject* second = GameObject::Create("Second");
    second->AddComponent<CameraRotate>();
    Frame();
    // The test's own callback and the two spinners, which subscribe during the frame just run.
    EXPECT_EQ(InputManager::MouseMoved.Count(), 3u);
    engine::Destroy(first);
    Frame();
    // Only the destroyed spinner's entry may go; clearing the whole list would also silence the
    // callback and the second spinner.
    EXPECT_EQ(InputManager::MouseMoved.Count(), 2u);

    Press();
    DragBy({30, 0});
    Release();
    EXPECT_GT(outsideCalls, 0);
    float before = Yaw(second);
    Frame();
    // The pointer is already up, so this turn comes from the stored drag of 30 pixels, which does
    // not fade at the default rate.
    EXPECT_NEAR(AngleStep(before, Yaw(second)), 3, 1e-3f) << "the remaining spinner turns 3 degrees a frame";
}

}  // namespace
}  // namespace worldcam
