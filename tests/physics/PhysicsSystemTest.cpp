// The system as the frame loop and the rest of the engine meet it: installation, world settings,
// broken collider data.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/physics/Physics.h"
#include "tests/physics/PhysicsFixture.h"

namespace {

using engine::GameObject;
using engine::Physics;
using engine::PhysicsSystem;
using engine::Vec3;
using testsupport::PhysicsFixture;
using testsupport::StepSeconds;

class PhysicsSystemTest : public PhysicsFixture {};

TEST_F(PhysicsSystemTest, ComponentsEnabledBeforeInstallationJoinTheWorld) {
    PhysicsSystem::Shutdown();
    Ground();
    GameObject* crate = Crate("Crate", {0, 3, 0});
    StepSeconds(0.5);
    ASSERT_EQ(Height(crate), 3) << "nothing moves without the system";

    PhysicsSystem::Install();
    StepSeconds(2);
    EXPECT_NEAR(Height(crate), 0.5f, 0.02f);
}

TEST_F(PhysicsSystemTest, GravityCanBeTurned) {
    Ground();
    GameObject* ball = Ball("Ball", {0, 3, 0});
    Physics::SetGravity({4, 0, 0});
    EXPECT_EQ(Physics::gravity(), Vec3(4, 0, 0));
    StepSeconds(1);
    EXPECT_NEAR(Height(ball), 3, 1e-3f);
    EXPECT_NEAR(ball->transform->Position().x, 0.5f * 4, 0.1f);
}

TEST_F(PhysicsSystemTest, BrokenColliderIsReportedAndLeftOut) {
    GameObject* floor = StaticBox("Floor", {0, -0.5f, 0}, {10, 1, 10});
    floor->GetComponent<engine::BoxCollider>()->SetSize({10, 0, 10});
    GameObject* ball = Ball("Ball", {0, 2, 0});
    StepSeconds(1);
    // Once, not at every step.
    int reports = 0;
    for (const engine::LogLine& line : engine::Log::Captured())
        reports += line.text.find("box half extents must be positive") != std::string::npos;
    EXPECT_EQ(reports, 1);
    EXPECT_LT(Height(ball), -1);

    // Mended, it holds the next ball.
    floor->GetComponent<engine::BoxCollider>()->SetSize({10, 1, 10});
    GameObject* next = Ball("Next", {0, 2, 0});
    StepSeconds(1.5);
    EXPECT_NEAR(Height(next), 0.5f, 0.02f);
}

TEST_F(PhysicsSystemTest, ShutdownWithObjectsStillAliveIsSafe) {
    Ground();
    GameObject* crate = Crate("Crate", {0, 3, 0});
    StepSeconds(0.2);
    const Vec3 velocity = Body(crate)->velocity();
    PhysicsSystem::Shutdown();
    // The body keeps what it knew; removing it later needs no system.
    EXPECT_EQ(Body(crate)->velocity(), velocity);
    EXPECT_FALSE(Body(crate)->bodyId().IsValid());
    engine::Destroy(crate);
    StepSeconds(0.1);
    EXPECT_FALSE(Physics::Raycast({0, 10, 0}, {0, -1, 0}));
}

}  // namespace
