// Bodies under gravity, forces and kinematic control, stepped through real frames.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsNative.h"
#include "tests/physics/PhysicsFixture.h"

namespace {

using engine::ForceMode;
using engine::GameObject;
using engine::RigidbodyConstraints;
using engine::Vec3;
using testsupport::PhysicsFixture;
using testsupport::StepFrames;
using testsupport::StepSeconds;

constexpr float g = 9.81f;

/// Pushes its body every physics step, as a thruster script would.
class Thruster : public engine::Component {
public:
    Vec3 force{0};
    void FixedUpdate() override { GetComponent<engine::Rigidbody>()->AddForce(force); }
};

class RigidbodyTest : public PhysicsFixture {};

TEST_F(RigidbodyTest, CrateFallsUnderGravityAndComesToRestOnTheGround) {
    Ground();
    GameObject* crate = Crate("Crate", {0, 5, 0});

    // Half a second of free fall: v = g t, and it has dropped about g t^2 / 2.
    StepSeconds(0.5);
    EXPECT_NEAR(Body(crate)->velocity().y, -g * 0.5f, 0.25f);
    EXPECT_NEAR(Height(crate), 5 - 0.5f * g * 0.25f, 0.15f);

    // It lands flat and stays: its centre half a metre above the ground, no longer moving.
    StepSeconds(3);
    EXPECT_NEAR(Height(crate), 0.5f, 0.02f);
    EXPECT_NEAR(glm::length(Body(crate)->velocity()), 0, 0.01f);
    EXPECT_NEAR(crate->transform->Position().x, 0, 0.01f);
    EXPECT_GT(std::abs(glm::dot(crate->transform->Rotation(), engine::Quat(1, 0, 0, 0))), 0.999f);
}

TEST_F(RigidbodyTest, KinematicBodyIgnoresForceAndGravity) {
    Ground();
    GameObject* crate = Crate("Crate", {0, 3, 0});
    Body(crate)->SetKinematic(true);
    crate->AddComponent<Thruster>()->force = Vec3(500, 2000, 0);

    StepSeconds(1);
    EXPECT_EQ(crate->transform->Position(), Vec3(0, 3, 0));
    EXPECT_EQ(Body(crate)->velocity(), Vec3(0));
}

TEST_F(RigidbodyTest, KinematicBodyFollowsItsTransform) {
    Ground();
    GameObject* crate = Crate("Crate", {0, 3, 0});
    Body(crate)->SetKinematic(true);
    StepFrames(2);

    crate->transform->SetPosition({4, 3, 0});
    StepFrames(1);
    // A ray straight down at the new place meets the crate's top; at the old place only the ground.
    auto atNew = engine::Physics::Raycast({4, 10, 0}, {0, -1, 0});
    auto atOld = engine::Physics::Raycast({0, 10, 0}, {0, -1, 0});
    ASSERT_TRUE(atNew && atOld);
    EXPECT_EQ(atNew->gameObject, crate);
    EXPECT_NEAR(atNew->point.y, 3.5f, 0.01f);
    EXPECT_EQ(atOld->gameObject->name, "Ground");
}

TEST_F(RigidbodyTest, KinematicPaddleMovedByItsTransformPushesABall) {
    Ground();
    GameObject* ball = Ball("Ball", {0, 0.5f, 0});
    GameObject* paddle = Crate("Paddle", {-3, 0.5f, 0}, {0.5f, 1, 3});
    Body(paddle)->SetKinematic(true);
    StepSeconds(0.5);
    ASSERT_NEAR(ball->transform->Position().x, 0, 0.01f);

    // Sweep the paddle 5 m along x at 3 m/s: the ball is shoved ahead of it.
    for (int frame = 0; frame < 100; ++frame) {
        paddle->transform->Translate({3.0f / 60, 0, 0});
        StepFrames(1);
    }
    EXPECT_GT(ball->transform->Position().x, paddle->transform->Position().x + 0.5f);
    EXPECT_GT(ball->transform->Position().x, 2.0f);
}

TEST_F(RigidbodyTest, SwitchingKinematicOffLetsTheBodyFall) {
    Ground();
    GameObject* crate = Crate("Crate", {0, 3, 0});
    Body(crate)->SetKinematic(true);
    StepSeconds(1);
    ASSERT_EQ(Height(crate), 3);

    Body(crate)->SetKinematic(false);
    StepSeconds(0.3);
    EXPECT_LT(Height(crate), 2.8f);
    EXPECT_LT(Body(crate)->velocity().y, -2);
    StepSeconds(3);
    EXPECT_NEAR(Height(crate), 0.5f, 0.02f);
}

TEST_F(RigidbodyTest, SwitchingKinematicOnMidFallHoldsTheBodyWhereItIs) {
    Ground();
    GameObject* crate = Crate("Crate", {0, 8, 0});
    StepSeconds(0.4);
    Body(crate)->SetKinematic(true);
    const Vec3 held = crate->transform->Position();
    ASSERT_LT(held.y, 7.5f);

    StepSeconds(1);
    EXPECT_EQ(crate->transform->Position(), held);
    EXPECT_EQ(Body(crate)->velocity(), Vec3(0));
}

TEST_F(RigidbodyTest, BodyWithoutGravityFloats) {
    Ground();
    GameObject* crate = Crate("Crate", {0, 3, 0});
    Body(crate)->SetUseGravity(false);
    StepSeconds(1);
    EXPECT_NEAR(Height(crate), 3, 1e-4f);

    Body(crate)->SetUseGravity(true);
    StepSeconds(0.5);
    EXPECT_LT(Height(crate), 2.5f);
}

TEST_F(RigidbodyTest, FrozenAxesTakeNoMotion) {
    Ground();
    GameObject* crate = Crate("Crate", {0, 3, 0});
    Body(crate)->SetConstraints(RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotation);
    Body(crate)->SetVelocity({2, 0, 0});
    Body(crate)->AddTorque({0, 50, 0}, ForceMode::Impulse);
    StepSeconds(1);

    // Gravity cannot pull it down and the spin cannot turn it; sideways it drifts freely.
    EXPECT_NEAR(Height(crate), 3, 1e-4f);
    EXPECT_NEAR(crate->transform->Position().x, 2, 0.05f);
    EXPECT_GT(std::abs(glm::dot(crate->transform->Rotation(), engine::Quat(1, 0, 0, 0))), 0.9999f);
}

struct PushCase {
    const char* name;
    ForceMode mode;
    bool torque;
    bool beforeTheBodyExists;
    Vec3 push;
    Vec3 expectedVelocity;  ///< linear, or angular for torque, after one 0.02 s step
};

void PrintTo(const PushCase& c, std::ostream* out) { *out << c.name; }

class ForceModeTest : public PhysicsFixture, public ::testing::WithParamInterface<PushCase> {};

TEST_P(ForceModeTest, OneStepOfAPushGivesTheExpectedVelocity) {
    const PushCase& c = GetParam();
    // A 2 kg ball adrift with no gravity; one fixed step per frame.
    GameObject* ball = Ball("Ball", {0, 5, 0});
    engine::Rigidbody* body = Body(ball);
    body->SetMass(2);
    body->SetUseGravity(false);
    body->SetAngularDrag(0);
    if (!c.beforeTheBodyExists) {
        StepFrames(1, 0.02);
        ASSERT_TRUE(body->bodyId().IsValid());
    }
    if (c.torque) body->AddTorque(c.push, c.mode);
    else body->AddForce(c.push, c.mode);
    StepFrames(1, 0.02);

    const Vec3 v = c.torque ? body->angularVelocity() : body->velocity();
    EXPECT_NEAR(v.x, c.expectedVelocity.x, 1e-3f);
    EXPECT_NEAR(v.y, c.expectedVelocity.y, 1e-3f);
    EXPECT_NEAR(v.z, c.expectedVelocity.z, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, ForceModeTest,
    ::testing::Values(
        // 10 N on 2 kg for 0.02 s: 0.1 m/s.
        PushCase{"Force", ForceMode::Force, false, false, {10, 0, 0}, {0.1f, 0, 0}},
        // 10 m/s^2 whatever the mass, for 0.02 s.
        PushCase{"Acceleration", ForceMode::Acceleration, false, false, {0, 10, 0}, {0, 0.2f, 0}},
        // 10 N s on 2 kg.
        PushCase{"Impulse", ForceMode::Impulse, false, false, {0, 0, 10}, {0, 0, 5}},
        PushCase{"VelocityChange", ForceMode::VelocityChange, false, false, {-3, 0, 0}, {-3, 0, 0}},
        // Pushed in the same frame it was made, before the world has its body.
        PushCase{"ImpulseBeforeTheBodyExists", ForceMode::Impulse, false, true, {4, 0, 0}, {2, 0, 0}},
        PushCase{"SpinChange", ForceMode::VelocityChange, true, false, {0, 3, 0}, {0, 3, 0}},
        // A ball's inertia is 2/5 m r^2 = 0.2 kg m^2: 1 N m s gives 5 rad/s.
        PushCase{"TorqueImpulse", ForceMode::Impulse, true, false, {1, 0, 0}, {5, 0, 0}}),
    [](const ::testing::TestParamInfo<PushCase>& info) { return std::string(info.param.name); });

TEST_F(RigidbodyTest, ColliderOnChildrenFormOneCompoundBody) {
    Ground();
    // A cart: a wide deck on the body's own object and a small skid hanging 1 m below it.
    GameObject* cart = GameObject::Create("Cart");
    cart->transform->SetPosition({0, 4, 0});
    cart->AddComponent<engine::Rigidbody>()->SetMass(20);
    cart->AddComponent<engine::BoxCollider>()->SetSize({3, 0.2f, 1});
    GameObject* skid = GameObject::Create("Skid", cart->transform);
    skid->transform->SetLocalPosition({0, -1, 0});
    skid->AddComponent<engine::BoxCollider>()->SetSize({2, 0.5f, 0.5f});
    StepSeconds(3);

    // It rests on the skid: the body's origin 1 m + a quarter metre above the ground, and the
    // child moved with it.
    EXPECT_NEAR(Height(cart), 1.25f, 0.03f);
    EXPECT_NEAR(Height(skid), 0.25f, 0.03f);
    EXPECT_EQ(skid->GetComponent<engine::BoxCollider>()->attachedRigidbody(), Body(cart));
}

TEST_F(RigidbodyTest, ScaledObjectScalesItsCollider) {
    Ground();
    GameObject* crate = Crate("Crate", {0, 3, 0});
    crate->transform->SetLocalScale({1, 2, 1});
    StepSeconds(3);
    EXPECT_NEAR(Height(crate), 1.0f, 0.02f);
}

TEST_F(RigidbodyTest, MovingADynamicBodysTransformTeleportsIt) {
    Ground();
    GameObject* crate = Crate("Crate", {0, 2, 0});
    StepSeconds(2);
    ASSERT_NEAR(Height(crate), 0.5f, 0.02f);

    crate->transform->SetPosition({6, 4, -3});
    StepSeconds(0.1);
    EXPECT_NEAR(crate->transform->Position().x, 6, 0.01f);
    EXPECT_GT(Height(crate), 3.8f);
    StepSeconds(2);
    EXPECT_NEAR(Height(crate), 0.5f, 0.02f);
    EXPECT_NEAR(crate->transform->Position().z, -3, 0.01f);
}

struct TippingCase {
    const char* name;
    Vec3 centerOfMass;
    bool standsUp;
};

void PrintTo(const TippingCase& c, std::ostream* out) { *out << c.name; }

class TippingTest : public PhysicsFixture, public ::testing::WithParamInterface<TippingCase> {};

TEST_P(TippingTest, TiltedPostStandsUpOnlyWithItsWeightLow) {
    Ground();
    // A 1 x 3 x 1 post leaning 30 degrees, its low corner just above the ground. With its weight
    // in the middle it is past tipping (18 degrees) and falls over; weighted at the foot it
    // rights itself.
    GameObject* post = Crate("Post", {0, 1.6f, 0}, {1, 3, 1});
    post->transform->SetRotation(glm::angleAxis(30 * engine::Math::Deg2Rad, Vec3(0, 0, 1)));
    Body(post)->SetCenterOfMass(GetParam().centerOfMass);
    StepSeconds(5);

    const float upright = post->transform->Up().y;
    if (GetParam().standsUp) EXPECT_GT(upright, 0.99f);
    else EXPECT_LT(upright, 0.1f);
}

INSTANTIATE_TEST_SUITE_P(Weights, TippingTest,
                         ::testing::Values(TippingCase{"WeightInTheMiddle", Vec3(0), false},
                                           TippingCase{"WeightAtTheFoot", Vec3(0, -1.4f, 0), true}),
                         [](const ::testing::TestParamInfo<TippingCase>& info) { return std::string(info.param.name); });

TEST_F(RigidbodyTest, DragTakesItsFractionOfVelocityEachSecond) {
    GameObject* ball = Ball("Ball", {0, 5, 0});
    Body(ball)->SetUseGravity(false);
    Body(ball)->SetDrag(0.5f);
    Body(ball)->SetVelocity({10, 0, 0});
    StepSeconds(1);
    EXPECT_NEAR(Body(ball)->velocity().x, 5, 0.1f);
    StepSeconds(1);
    EXPECT_NEAR(Body(ball)->velocity().x, 2.5f, 0.1f);
}

TEST_F(RigidbodyTest, BodyWithoutCollidersFallsThroughEverything) {
    Ground();
    GameObject* ghost = GameObject::Create("Ghost");
    ghost->transform->SetPosition({0, 2, 0});
    ghost->AddComponent<engine::Rigidbody>();
    StepSeconds(1);
    EXPECT_LT(Height(ghost), -2);
    auto hit = engine::Physics::Raycast({0, 10, 0}, {0, -1, 0});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->gameObject->name, "Ground");
}

TEST_F(RigidbodyTest, AddingARigidbodyToAStaticBoxMakesItFall) {
    Ground();
    GameObject* block = StaticBox("Block", {0, 3, 0}, Vec3(1));
    StepSeconds(0.5);
    ASSERT_EQ(Height(block), 3);

    block->AddComponent<engine::Rigidbody>();
    StepSeconds(2);
    EXPECT_NEAR(Height(block), 0.5f, 0.02f);
}

TEST_F(RigidbodyTest, DisablingTheRigidbodyLeavesAStaticColliderWhereTheBodyWas) {
    Ground();
    GameObject* crate = Crate("Crate", {0, 6, 0});
    StepSeconds(0.5);
    Body(crate)->SetEnabled(false);
    const float held = Height(crate);
    ASSERT_LT(held, 5.5f);
    GameObject* ball = Ball("Ball", {0, 8, 0});
    StepSeconds(2);

    EXPECT_EQ(Height(crate), held);
    EXPECT_NEAR(Height(ball), held + 1, 0.02f);
}

TEST_F(RigidbodyTest, BodyAttachedIsRaisedForEachNewWorldBody) {
    GameObject* crate = Crate("Crate", {0, 3, 0});
    std::vector<engine::BodyId> attached;
    Body(crate)->bodyAttached.Add([&](engine::BodyId id) { attached.push_back(id); });
    StepFrames(2);
    ASSERT_EQ(attached.size(), 1u);
    EXPECT_EQ(attached[0], Body(crate)->bodyId());
    EXPECT_NE(engine::PhysicsNative::Body(System().World(), attached[0]), nullptr);

    // New colliders make a new body; the old one is gone from the world.
    crate->GetComponent<engine::BoxCollider>()->SetSize({2, 1, 1});
    StepFrames(1);
    ASSERT_EQ(attached.size(), 2u);
    EXPECT_NE(attached[1], attached[0]);
    EXPECT_EQ(engine::PhysicsNative::Body(System().World(), attached[0]), nullptr);
    EXPECT_EQ(Body(crate)->bodyId(), attached[1]);
    EXPECT_EQ(engine::PhysicsNative::Body(*Body(crate)), engine::PhysicsNative::Body(System().World(), attached[1]));
}

TEST_F(RigidbodyTest, PausedTimeHoldsEveryBody) {
    Ground();
    GameObject* crate = Crate("Crate", {0, 5, 0});
    StepSeconds(0.2);
    const Vec3 before = crate->transform->Position();
    engine::Time::timeScale = 0;
    StepSeconds(1);
    EXPECT_EQ(crate->transform->Position(), before);
    engine::Time::timeScale = 1;
    StepSeconds(0.2);
    EXPECT_LT(Height(crate), before.y);
}

TEST_F(RigidbodyTest, ABallPutToSleepOnASlopeStaysUntilSomethingKnocksIt) {
    // A ramp tilted 20 degrees, two balls on it: one asleep, one left to roll.
    GameObject* ramp = StaticBox("Ramp", {0, -0.5f, 0}, {30, 1, 30});
    ramp->transform->SetEulerAngles({20, 0, 0});
    GameObject* resting = Ball("Resting", {-3, 0.55f, 0});
    GameObject* rolling = Ball("Rolling", {3, 0.55f, 0});
    Body(resting)->Sleep();
    StepSeconds(2);
    EXPECT_NEAR(resting->transform->Position().z, 0, 0.01f);
    EXPECT_TRUE(Body(resting)->IsSleeping());
    EXPECT_GT(std::abs(rolling->transform->Position().z), 1) << "the other one rolled down";

    // A crate dropped on it wakes it, and it rolls too.
    Crate("Knock", {-3, 2.5f, 0});
    StepSeconds(2);
    EXPECT_FALSE(Body(resting)->IsSleeping());
    EXPECT_GT(std::abs(resting->transform->Position().z), 0.5f);
}

}  // namespace
