// The chase camera rig: it rides behind its target, closes on its place smoothly, jumps there when
// re-attached, changes target, rides mounted at a point, and keeps out of walls and the ground.
#include <gtest/gtest.h>

#include "tests/vehicle/TruckFixture.h"
#include "vehicle/ChaseCamera.h"

namespace {

using engine::GameObject;
using engine::Vec3;
using testsupport::StepFrames;
using vehicle::ChaseCamera;

class ChaseCameraTest : public testsupport::TruckFixture {
protected:
    void SetUp() override {
        TruckFixture::SetUp();
        rig = GameObject::Create("ChaseCamera")->AddComponent<ChaseCamera>();
        target = GameObject::Create("Target");
    }
    /// Moves the target along +z at `speed` m/s for `seconds`, frame by frame.
    void Travel(float speed, double seconds) {
        for (double t = 0; t < seconds; t += testsupport::kFrame) {
            target->transform->Translate(Vec3(0, 0, speed * static_cast<float>(testsupport::kFrame)));
            StepFrames(1);
        }
    }
    Vec3 Camera() const { return rig->transform->Position(); }
    float LooksAtTarget() const {
        const Vec3 pivot = target->transform->Position() + Vec3(0, rig->lookHeight, 0);
        return glm::dot(rig->transform->Forward(), glm::normalize(pivot - Camera()));
    }

    ChaseCamera* rig = nullptr;
    GameObject* target = nullptr;
};

TEST_F(ChaseCameraTest, RidesBehindAndAboveLookingAtTheTarget) {
    rig->SetTarget(target);
    Travel(10, 6);
    const Vec3 offset = Camera() - target->transform->Position();
    EXPECT_NEAR(offset.x, 0, 0.01f);
    EXPECT_NEAR(offset.y, rig->height, 0.01f);
    // Behind by the distance, plus the lag of smooth following at 10 m/s.
    EXPECT_LT(offset.z, -rig->distance);
    EXPECT_GT(offset.z, -rig->distance - 10 / rig->positionSmoothing - 0.5f);
    EXPECT_GT(LooksAtTarget(), 0.999f);

    // Standing, it closes the gap.
    Travel(0, 3);
    EXPECT_NEAR(glm::length(Camera() - target->transform->Position()),
                glm::length(Vec3(0, rig->height, rig->distance)), 0.05f);
}

TEST_F(ChaseCameraTest, SwingsRoundBehindATurningTarget) {
    rig->SetTarget(target);
    rig->Reattach();
    target->transform->SetEulerAngles({0, 90, 0});
    StepFrames(1);
    EXPECT_LT(Camera().x, -0.0f + 0.5f * rig->distance) << "one frame later it is still mostly behind the old heading";
    StepFrames(5 * 60);
    const Vec3 offset = Camera() - target->transform->Position();
    EXPECT_NEAR(offset.x, -rig->distance, 0.1f) << "now behind the new heading (+x forward)";
    EXPECT_NEAR(offset.z, 0, 0.1f);
}

TEST_F(ChaseCameraTest, GlidesAfterAJumpingTargetUnlessReattached) {
    rig->SetTarget(target);
    rig->Reattach();
    const Vec3 before = Camera();
    target->transform->SetPosition({50, 0, 0});
    StepFrames(1);
    const float moved = glm::length(Camera() - before);
    EXPECT_GT(moved, 0.5f);
    EXPECT_LT(moved, 25) << "less than half the way in a frame";

    target->transform->SetPosition({-80, 0, 30});
    rig->Reattach();
    EXPECT_NEAR(glm::length(Camera() - (target->transform->Position() + Vec3(0, rig->height, -rig->distance))), 0, 1e-3f);
}

TEST_F(ChaseCameraTest, FollowsAnotherObjectAndRidesMountedAtAPoint) {
    rig->SetTarget(target);
    rig->Reattach();
    GameObject* other = GameObject::Create("Other");
    other->transform->SetPosition({30, 0, 30});
    rig->SetTarget(other);
    EXPECT_EQ(rig->Target(), other);
    StepFrames(4 * 60);
    EXPECT_NEAR(glm::length(Camera() - (other->transform->Position() + Vec3(0, rig->height, -rig->distance))), 0, 0.05f);

    // The driver's seat: exactly at the point, looking where it looks, every frame.
    GameObject* seat = GameObject::Create("DriverCam", target->transform);
    seat->transform->SetLocalPosition({-0.5f, 2.1f, 1.8f});
    rig->SetTarget(seat, ChaseCamera::View::Mounted);
    for (int frame = 0; frame < 10; ++frame) {
        target->transform->Translate({0, 0, 0.3f});
        target->transform->Rotate({0, 2, 0});
        StepFrames(1);
        EXPECT_NEAR(glm::length(Camera() - seat->transform->Position()), 0, 1e-4f);
        EXPECT_NEAR(std::abs(glm::dot(rig->transform->Rotation(), seat->transform->Rotation())), 1, 1e-5f);
    }
    // And back outside.
    rig->SetTarget(target);
    rig->Reattach();
    EXPECT_GT(glm::length(Camera() - seat->transform->Position()), rig->distance * 0.8f);
}

TEST_F(ChaseCameraTest, StaysInFrontOfAWallBetweenItAndTheTarget) {
    // A wall 4 m behind the target: the camera would belong 10 m behind.
    Box("Wall", {0, 2, -4}, {20, 8, 0.5f});
    rig->SetTarget(target);
    rig->Reattach();
    EXPECT_GT(Camera().z, -4 + 0.25f) << "on the target's side of the wall";
    Travel(0, 2);
    EXPECT_GT(Camera().z, -4 + 0.25f);
    EXPECT_GT(LooksAtTarget(), 0.99f);

    // A moving body (a truck, a crate) in the way does not push it in.
    GameObject* crate = Box("Crate", {0, 2, -2}, {1, 1, 1});
    crate->AddComponent<engine::Rigidbody>()->SetKinematic(true);
    Travel(0, 1);
    EXPECT_LT(Camera().z, -2.5f);
}

TEST_F(ChaseCameraTest, NeverSinksIntoTheGround) {
    Ground();
    rig->height = -3;  // asks for a place under the road
    rig->SetTarget(target);
    target->transform->SetPosition({0, 0.5f, 0});
    rig->Reattach();
    EXPECT_GE(Camera().y, rig->clearance - 1e-3f);
    Travel(8, 3);
    EXPECT_GE(Camera().y, rig->clearance - 1e-3f);
}

}  // namespace
