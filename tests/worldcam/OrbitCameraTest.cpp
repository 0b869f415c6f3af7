// The swipe orbit rig: smoothing towards its goals, the pitch limits, dragging on and off, and the
// point it stands on.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Transform.h"
#include "game/world/cameras/cameraControl.h"
#include "tests/worldcam/CameraFixture.h"

namespace worldcam {
namespace {

using engine::GameObject;
using game::cameraControl;

class OrbitCameraTest : public CameraFixture {
protected:
    cameraControl* Rig(Vec3 euler, float speed = 0) {
        GameObject* o = GameObject::Create("OrbitRig");
        o->transform->SetEulerAngles(euler);
        auto* rig = o->AddComponent<cameraControl>();
        rig->xSpeed = speed;
        rig->ySpeed = speed;
        return rig;
    }
    /// Finger 0 down at the middle of the screen, so later moves give clean axis values.
    void HoldPointer() {
        Down(middle);
        Frame();
    }
    /// Moves the held pointer by `delta` pixels in one frame.
    void Drag(Vec2 delta) {
        middle += delta;
        Move(middle);
        Frame();
    }
    Vec2 middle{640, 360};
};

TEST_F(OrbitCameraTest, TurnsFromZeroToItsSceneOrientationAndIsThereAfterAboutASecond) {
    // The rig stands in the scene at yaw 30, pitch 10; its smoothed angles start at 0.
    cameraControl* rig = Rig({10, 30, 0});
    Frame();
    Vec3 e = rig->transform->EulerAngles();
    EXPECT_GT(e.y, 0.01f);
    EXPECT_LT(e.y, 3.0f) << "the first frame only starts the turn";
    EXPECT_LT(e.x, 1.0f);

    struct Case {
        double untilSeconds;
        bool within1Percent;
    };
    double elapsed = testsupport::kFrame;
    for (Case c : {Case{0.8, false}, Case{1.05, true}}) {
        SCOPED_TRACE(c.untilSeconds);
        testsupport::StepSeconds(c.untilSeconds - elapsed);
        elapsed = c.untilSeconds;
        e = rig->transform->EulerAngles();
        float yawLeft = (30 - e.y) / 30, pitchLeft = (10 - e.x) / 10;
        EXPECT_GT(yawLeft, -1e-4f) << "no overshoot";
        EXPECT_EQ(yawLeft < 0.01f, c.within1Percent) << "yaw left " << yawLeft;
        EXPECT_EQ(pitchLeft < 0.01f, c.within1Percent) << "pitch left " << pitchLeft;
    }
}

TEST_F(OrbitCameraTest, AStartingPitchAboveTheLimitBecomesAGoalOf80) {
    // 355 is a view tilted 5 degrees up, as the engine reports it.
    for (float pitch : {85.0f, 355.0f}) {
        SCOPED_TRACE(pitch);
        cameraControl* rig = Rig({pitch, 0, 0});
        Frame();
        // The first step still aims at the unlimited goal; the limit shows from the next frame.
        float velocity = 0;
        float firstStep = engine::Math::SmoothDamp(0, pitch, velocity, 0.3f, static_cast<float>(testsupport::kFrame));
        EXPECT_NEAR(rig->tempY, firstStep, 1e-4f);
        testsupport::StepSeconds(4);
        EXPECT_FLOAT_EQ(rig->y, 80);
        EXPECT_NEAR(rig->transform->EulerAngles().x, 80, 0.05f);
        engine::Destroy(rig->gameObject);
        Frame();
    }
}

TEST_F(OrbitCameraTest, DraggingPastAPitchLimitLeavesTheGoalOnTheLimit) {
    struct Case {
        const char* name;
        float dy;  // px per frame, up positive
        float limit;
    };
    for (Case c : {Case{"drag up", 300, -20}, Case{"drag down", -300, 80}}) {
        SCOPED_TRACE(c.name);
        cameraControl* rig = Rig({30, 0, 0}, 1);
        HoldPointer();
        cameraControl::SwipeEnable();
        for (int i = 0; i < 5; ++i) Drag({0, c.dy});
        EXPECT_FLOAT_EQ(rig->y, c.limit);
        Drag({0, c.dy});
        EXPECT_FLOAT_EQ(rig->y, c.limit) << "dragging further keeps the goal on the limit";
        testsupport::StepSeconds(3);
        EXPECT_NEAR(AngleStep(0, rig->transform->EulerAngles().x), c.limit, 0.05f);
        cameraControl::SwipeDisable();
        Up(middle);
        Frame();
        engine::Destroy(rig->gameObject);
        Frame();
    }
}

TEST_F(OrbitCameraTest, TheYawGoalAccumulatesWholeTurnsAndTheRigFollowsThemTurnByTurn) {
    cameraControl* rig = Rig({0, 0, 0}, 1);
    HoldPointer();
    cameraControl::SwipeEnable();
    // 36 frames of 200 px right: "Mouse X" 20 each, 720 degrees in all.
    for (int i = 0; i < 36; ++i) Drag({200, 0});
    EXPECT_FLOAT_EQ(rig->x, 720);
    testsupport::StepSeconds(3);
    EXPECT_NEAR(rig->tempX, 720, 0.05f) << "not the shorter way to 0";
    EXPECT_NEAR(AngleStep(0, rig->transform->EulerAngles().y), 0, 0.05f);
}

TEST_F(OrbitCameraTest, SwitchingDraggingOffMidSwipeLeavesTheRigEasingIntoTheLastGoals) {
    cameraControl* rig = Rig({20, 0, 0}, 1);
    HoldPointer();
    cameraControl::SwipeEnable();
    for (int i = 0; i < 3; ++i) Drag({100, -50});
    cameraControl::SwipeDisable();
    float goalX = rig->x, goalY = rig->y;
    EXPECT_FLOAT_EQ(goalX, 30);
    EXPECT_FLOAT_EQ(goalY, 35);
    float before = rig->tempX;
    for (int i = 0; i < 5; ++i) Drag({100, -50});
    EXPECT_FLOAT_EQ(rig->x, goalX) << "the pointer no longer moves the goals";
    EXPECT_FLOAT_EQ(rig->y, goalY);
    EXPECT_GT(rig->tempX, before) << "still easing";
    testsupport::StepSeconds(3);
    Vec3 e = rig->transform->EulerAngles();
    EXPECT_NEAR(e.y, goalX, 0.05f);
    EXPECT_NEAR(e.x, goalY, 0.05f);
}

TEST_F(OrbitCameraTest, TheRigStandsOnItsTargetAndAChildCameraOrbitsIt) {
    struct Case {
        const char* name;
        bool setTarget;
        Vec3 expected;
    };
    for (Case c : {Case{"no target: world origin", false, {0, 0, 0}}, Case{"target", true, {5, 1, -3}}}) {
        SCOPED_TRACE(c.name);
        cameraControl* rig = Rig({0, 0, 0});
        rig->transform->SetPosition({40, 2, 7});
        if (c.setTarget) rig->target = c.expected;
        GameObject* cam = GameObject::Create("OrbitCam", rig->transform);
        cam->transform->SetLocalPosition({0, 0, -10});
        Frame();      // the rig takes its goals from the scene when it starts
        rig->x = 90;  // then a goal a quarter turn round
        testsupport::StepSeconds(3);
        EXPECT_NEAR(glm::length(rig->transform->Position() - c.expected), 0, 1e-4f);
        // Yaw 90 turns the child's -z offset onto -x.
        Vec3 camAt = cam->transform->Position() - c.expected;
        EXPECT_NEAR(camAt.x, -10, 0.01f);
        EXPECT_NEAR(camAt.z, 0, 0.01f);
        EXPECT_EQ(cameraControl::mee.Get(), rig) << "the rig that woke last";
        engine::Destroy(rig->gameObject);
        Frame();
    }
}

}  // namespace
}  // namespace worldcam
