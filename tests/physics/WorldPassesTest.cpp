// The step's passes over every body that run only when some body needs them: the drive of
// kinematic bodies given a velocity, and the removal of bodies destroyed while a step or a
// contact listener ran. Each must still happen, however late the first such body comes.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/physics/PhysicsWorld.h"

namespace {

using engine::BodyDesc;
using engine::BodyId;
using engine::ContactEvent;
using engine::PhysicsWorld;
using engine::ShapeDesc;

BodyDesc Box(glm::vec3 position, float mass, bool kinematic = false) {
    BodyDesc desc;
    desc.shape = ShapeDesc::Box({0.5f, 0.5f, 0.5f});
    desc.mass = mass;
    desc.kinematic = kinematic;
    desc.position = position;
    desc.allowSleeping = false;
    desc.userId = 7;
    return desc;
}

TEST(WorldPassesTest, AKinematicBodyGivenAVelocityLateStillTravels) {
    PhysicsWorld world;
    const BodyId still = world.CreateBody(Box({-5, 0, 0}, 0, true));
    for (int i = 0; i < 10; ++i) world.StepFixed();  // steps with nothing to drive
    const BodyId lift = world.CreateBody(Box({5, 0, 0}, 0, true));
    world.SetLinearVelocity(lift, {0, 2, 0});
    world.SetAngularVelocity(still, {0, 1, 0});
    const int steps = 30;
    for (int i = 0; i < steps; ++i) world.StepFixed();
    const float seconds = static_cast<float>(world.FixedStep()) * steps;
    EXPECT_NEAR(world.GetPosition(lift).y, 2 * seconds, 1e-3f);
    EXPECT_NEAR(glm::angle(world.GetRotation(still)), seconds, 1e-3f);
    // A velocity given while dynamic is no drive; the body falls.
    const BodyId crate = world.CreateBody(Box({0, 10, 0}, 1));
    world.SetLinearVelocity(crate, {0, 0, 0});
    world.StepFixed();
    EXPECT_LT(world.GetPosition(crate).y, 10.0f);
}

TEST(WorldPassesTest, BodiesDestroyedInsideTheListenerLeaveTheWorldAfterEachStep) {
    PhysicsWorld world;
    BodyDesc floor = Box({0, -0.5f, 0}, 0);
    floor.shape = ShapeDesc::Box({20, 0.5f, 20});
    world.CreateBody(floor);
    // Dropped onto one spot from ever higher, so they land in later and later steps.
    std::vector<BodyId> falling;
    for (int i = 0; i < 3; ++i) falling.push_back(world.CreateBody(Box({0, 1.0f + 2.5f * static_cast<float>(i), 0}, 1)));
    std::vector<BodyId> heard;
    world.SetContactListener([&](const ContactEvent& event) {
        heard.push_back(event.a);
        heard.push_back(event.b);
        for (BodyId id : falling)
            if (event.a == id || event.b == id) world.DestroyBody(id);
    });
    for (int i = 0; i < 120; ++i) world.StepFixed();
    for (BodyId id : falling) EXPECT_FALSE(world.Exists(id));
    EXPECT_EQ(world.BodyCount(), 1u);
    for (BodyId id : falling) EXPECT_EQ(std::count(heard.begin(), heard.end(), id), 1) << id.value;
    // Nothing of them is left behind in the world: the next crate lands on the floor itself.
    const BodyId last = world.CreateBody(Box({0, 2, 0}, 1));
    for (int i = 0; i < 120; ++i) world.StepFixed();
    EXPECT_NEAR(world.GetPosition(last).y, 0.5f, 0.05f);
}

}  // namespace
