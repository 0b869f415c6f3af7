// The touch camera: a finger claimed on the touch region turns the rig, the steps coast down per
// frame, the pitch stays within its limits, the rig glides home, and the main camera's layer
// distances are set when it wakes.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "game/world/cameras/CameraTouchMovementControl.h"
#include "game/world/cameras/TouchRegion.h"
#include "tests/worldcam/CameraFixture.h"

namespace worldcam {
namespace {

using engine::GameObject;
using game::CameraTouchMovementControl;
using game::TouchRegion;

class TouchCameraTest : public CameraFixture {
protected:
    void SetUp() override {
        CameraFixture::SetUp();
        // The region covers the left half of the screen.
        GameObject* canvas = GameObject::Create("Canvas");
        canvas->AddComponent<engine::RectTransform>()->Stretch();
        canvas->AddComponent<engine::Canvas>();
        GameObject* area = GameObject::Create("TouchArea", canvas->transform);
        area->AddComponent<engine::RectTransform>()->Place({0.5f, 0.5f}, {-320, 0}, {640, 720});
        area->AddComponent<engine::Image>()->color = {1, 1, 1, 0};
        region = area->AddComponent<TouchRegion>();
    }
    /// A rig under a pivot at the world origin, placed at those Euler angles.
    CameraTouchMovementControl* Rig(Vec3 euler) {
        GameObject* pivot = GameObject::Create("Pivot");
        GameObject* o = GameObject::Create("TouchRig", pivot->transform);
        o->transform->SetEulerAngles(euler);
        return o->AddComponent<CameraTouchMovementControl>();
    }
    static Vec3 Angles(CameraTouchMovementControl* rig) { return rig->transform->EulerAngles(); }
    /// Yaw change per frame over `frames` frames.
    static std::vector<float> YawSteps(CameraTouchMovementControl* rig, int frames) {
        std::vector<float> steps;
        for (int i = 0; i < frames; ++i) {
            float before = Angles(rig).y;
            Frame();
            steps.push_back(AngleStep(before, Angles(rig).y));
        }
        return steps;
    }

    TouchRegion* region = nullptr;
    Vec2 onRegion{300, 300};
    Vec2 offRegion{1000, 300};
};

TEST_F(TouchCameraTest, WakingLimitsThreeLayersOfTheMainCameraTo50) {
    GameObject* camObject = GameObject::Create("Main Camera");
    camObject->tag = "MainCamera";
    auto* cam = camObject->AddComponent<engine::Camera>();
    cam->cullDistances.fill(7);
    Rig({30, 0, 0});
    for (int layer = 0; layer < engine::layerCount; ++layer) {
        bool limited = layer == 13 || layer == 19 || layer == 28;
        EXPECT_FLOAT_EQ(cam->cullDistances[layer], limited ? 50 : 0) << "layer " << layer;
    }
    EXPECT_NE(CameraTouchMovementControl::Instance.Get(), nullptr);
}

TEST_F(TouchCameraTest, AFingerThatLandsOnTheRegionTurnsTheRigFromItsFirstMove) {
    CameraTouchMovementControl* rig = Rig({45, 0, 0});
    Down(onRegion);
    Frame();  // the press and the claim share this frame
    EXPECT_TRUE(region->ControlsPressed);
    EXPECT_EQ(rig->rotationFingerId, 0);
    // 100 px right and 20 px up in one frame: a step of 10 and 2 degrees, applied after decay in
    // the drag step (9.5, 1.8) and again in the inertia step (9.025, 1.62).
    Move(onRegion + Vec2(100, 20));
    Frame();
    Vec3 e = Angles(rig);
    EXPECT_NEAR(e.y, 9.5f + 9.025f, 1e-3f) << "moving right raises the yaw";
    EXPECT_NEAR(e.x, 45 - 1.8f - 1.62f, 1e-3f) << "moving up lowers the pitch";
    EXPECT_NEAR(e.z, 0, 1e-3f);
}

TEST_F(TouchCameraTest, ADragThatStartsOutsideTheRegionNeverTurnsTheRig) {
    CameraTouchMovementControl* rig = Rig({45, 0, 0});
    Down(offRegion);
    Frame();
    for (int i = 1; i <= 10; ++i) {
        Move(offRegion + Vec2(-60.0f * i, 10.0f * i));  // even onto the region
        Frame();
    }
    Vec3 e = Angles(rig);
    EXPECT_NEAR(e.y, 0, 1e-4f);
    EXPECT_NEAR(e.x, 45, 1e-4f);
    EXPECT_FALSE(region->ControlsPressed);
    EXPECT_EQ(rig->rotationFingerId, -1);
}

TEST_F(TouchCameraTest, StepsShrinkTwiceAFrameWhileTheFingerRestsAndOnceAfterItLifts) {
    CameraTouchMovementControl* rig = Rig({45, 0, 0});
    Down(onRegion);
    Frame();
    Move(onRegion + Vec2(100, 0));
    Frame();
    // The finger rests: the last step is kept, decayed and applied in both steps of a frame.
    std::vector<float> resting = YawSteps(rig, 5);
    for (size_t i = 1; i < resting.size(); ++i) EXPECT_NEAR(resting[i] / resting[i - 1], 0.95f * 0.95f, 1e-3f);
    Up(onRegion + Vec2(100, 0));
    Frame();
    EXPECT_TRUE(rig->StoreFingerID);
    std::vector<float> coasting = YawSteps(rig, 30);
    EXPECT_GT(coasting.front(), 0.5f);
    for (size_t i = 1; i < coasting.size(); ++i) EXPECT_NEAR(coasting[i] / coasting[i - 1], 0.95f, 1e-3f);
    std::vector<float> later = YawSteps(rig, 300);
    EXPECT_LT(later.back(), 1e-4f) << "the rig coasts to a stop";
}

TEST_F(TouchCameraTest, ThePitchIsTippedIntoItsLimitsAndTheRollRemovedInTheFirstFrame) {
    struct Case {
        Vec3 placed;
        Vec3 expected;
    };
    for (Case c : {Case{{5, 40, 0}, {10, 40, 0}}, Case{{85, 40, 0}, {80, 40, 0}}, Case{{350, 40, 0}, {80, 40, 0}},
                   Case{{30, 40, 20}, {30, 40, 0}}}) {
        SCOPED_TRACE(testing::Message() << "placed pitch " << c.placed.x << " roll " << c.placed.z);
        CameraTouchMovementControl* rig = Rig(c.placed);
        Frame();
        Vec3 e = Angles(rig);
        EXPECT_NEAR(e.x, c.expected.x, 1e-3f);
        EXPECT_NEAR(e.y, c.expected.y, 1e-3f);
        EXPECT_NEAR(AngleStep(0, e.z), 0, 1e-3f);
        engine::Destroy(rig->gameObject->transform->Parent()->gameObject);
        Frame();
    }
}

TEST_F(TouchCameraTest, TheLevelFailTurnAddsAboutHalfADegreeOfYawAFrameUntilThePitchRestsAt10) {
    CameraTouchMovementControl* rig = Rig({45, 0, 0});
    rig->LevelFailRoateCam = true;
    Frame();
    Vec3 e = Angles(rig);
    EXPECT_NEAR(e.y, 0.285f + 0.27075f, 1e-4f);
    EXPECT_NEAR(e.x, 45 - (0.27f + 0.243f), 1e-4f);
    // (45 - 10) / 0.513 is about 68 frames of tipping; then the pitch rests on its limit.
    testsupport::StepFrames(80);
    EXPECT_NEAR(Angles(rig).x, 10, 1e-4f);
    for (float step : YawSteps(rig, 5)) EXPECT_NEAR(step, 0.55575f, 1e-3f);
}

TEST_F(TouchCameraTest, ARigMovedOffItsParentsOriginGlidesBack) {
    CameraTouchMovementControl* rig = Rig({30, 0, 0});
    rig->transform->SetLocalPosition({10, 0, -4});
    Vec3 expected{10, 0, -4};
    for (int i = 0; i < 20; ++i) {
        Frame();
        expected *= 1 - static_cast<float>(testsupport::kFrame) * 2;  // frame time x f_PosLerpSpeed
    }
    Vec3 at = rig->transform->LocalPosition();
    EXPECT_NEAR(at.x, expected.x, 1e-3f);
    EXPECT_NEAR(at.z, expected.z, 1e-3f);
    testsupport::StepSeconds(10);
    EXPECT_LT(glm::length(rig->transform->LocalPosition()), 1e-3f);
}

TEST_F(TouchCameraTest, ASecondFingerOnTheRegionIsIgnoredWhileOneIsClaimed) {
    CameraTouchMovementControl* rig = Rig({45, 0, 0});
    Down(onRegion, 0);
    Frame();
    testsupport::StepFrames(5);
    Down(onRegion + Vec2(0, -100), 1);
    Frame();
    for (int i = 1; i <= 10; ++i) {
        Move(onRegion + Vec2(0, -100) + Vec2(30.0f * i, 0), 1);
        Frame();
    }
    EXPECT_EQ(rig->rotationFingerId, 0);
    EXPECT_NEAR(Angles(rig).y, 0, 1e-4f);
}

TEST_F(TouchCameraTest, ARegionReleaseAmongSeveralTouchesBlocksTurningUntilAtMostOneTouchIsDown) {
    CameraTouchMovementControl* rig = Rig({45, 0, 0});
    // Two fingers rest outside the region; a third taps the region.
    Down(offRegion, 1);
    Down(offRegion + Vec2(100, 0), 2);
    Frame();
    Down(onRegion, 0);
    Frame();
    Up(onRegion, 0);
    Frame();
    Frame();
    EXPECT_TRUE(region->ControlsReleased) << "two touches still down";
    // A new finger on the region is claimed and at once let go: it does not turn the rig.
    Down(onRegion, 3);
    Frame();
    Move(onRegion + Vec2(100, 0), 3);
    Frame();
    EXPECT_NEAR(Angles(rig).y, 0, 1e-4f);
    EXPECT_EQ(rig->rotationFingerId, -1);
    Up(onRegion + Vec2(100, 0), 3);
    Up(offRegion, 1);
    Up(offRegion + Vec2(100, 0), 2);
    Frame();
    Frame();
    EXPECT_FALSE(region->ControlsReleased);
    // With the screen clear a region finger turns the rig again.
    Down(onRegion, 0);
    Frame();
    Move(onRegion + Vec2(100, 0), 0);
    Frame();
    EXPECT_NEAR(Angles(rig).y, 9.5f + 9.025f, 1e-3f);
}

}  // namespace
}  // namespace worldcam
