// A body of several boxes thrown about over a road of triangles and a terrain, in a world whose
// pair tests for such bodies may be skipped and in one that always runs Bullet's own: every pose
// and velocity must agree bit for bit, step after step, while the body rests, flies well clear of
// the ground and lands again.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "engine/physics/PhysicsNative.h"
#include "engine/physics/PhysicsWorld.h"

namespace {

using engine::BodyDesc;
using engine::BodyId;
using engine::PhysicsWorld;
using engine::ShapeDesc;

/// Bullet's own test for compounds against meshes and heightfields, as its configuration makes it.
void UseBulletsOwnTest(PhysicsWorld& world) {
    auto& dispatcher = static_cast<btCollisionDispatcher&>(*engine::Native(world).getDispatcher());
    btCollisionConfiguration* configuration = dispatcher.getCollisionConfiguration();
    const int compound = COMPOUND_SHAPE_PROXYTYPE;
    for (int ground : {TRIANGLE_MESH_SHAPE_PROXYTYPE, TERRAIN_SHAPE_PROXYTYPE}) {
        dispatcher.registerCollisionCreateFunc(compound, ground, configuration->getCollisionAlgorithmCreateFunc(compound, ground));
        dispatcher.registerCollisionCreateFunc(ground, compound, configuration->getCollisionAlgorithmCreateFunc(ground, compound));
    }
}

/// A bumpy road 48 m square of 2,048 triangles, enough to be filed in a grid, with a ridge.
ShapeDesc Road() {
    constexpr int side = 32;
    std::vector<glm::vec3> points;
    std::vector<std::uint32_t> indices;
    for (int z = 0; z <= side; ++z)
        for (int x = 0; x <= side; ++x) {
            const float px = 1.5f * static_cast<float>(x - side / 2), pz = 1.5f * static_cast<float>(z - side / 2);
            // A ridge at the far end puts the road's bounds well above its flat part.
            const float ridge = px > 18 ? 8.0f : 0.0f;
            points.push_back({px, 0.2f * std::sin(0.4f * px) + 0.1f * std::cos(0.7f * pz) + ridge, pz});
        }
    for (int z = 0; z < side; ++z)
        for (int x = 0; x < side; ++x) {
            const std::uint32_t a = static_cast<std::uint32_t>(z * (side + 1) + x), b = a + 1, c = a + side + 1, d = c + 1;
            indices.insert(indices.end(), {a, c, b, b, c, d});
        }
    return ShapeDesc::TriangleMesh(std::move(points), std::move(indices));
}

/// Five boxes: a bed with a cab and three low walls, like a small truck.
ShapeDesc Carrier() {
    std::vector<ShapeDesc::Child> parts;
    const glm::vec3 boxes[][2] = {{{0, 0, 0}, {1.1f, 0.25f, 2.4f}}, {{0, 0.9f, 1.8f}, {1.0f, 0.6f, 0.6f}},
                                  {{1.0f, 0.5f, -0.8f}, {0.1f, 0.25f, 1.5f}}, {{-1.0f, 0.5f, -0.8f}, {0.1f, 0.25f, 1.5f}},
                                  {{0, 0.5f, -2.3f}, {1.0f, 0.25f, 0.1f}}};
    for (const auto& box : boxes) parts.push_back({ShapeDesc::Box(box[1]), box[0], glm::quat(1, 0, 0, 0)});
    return ShapeDesc::Compound(std::move(parts));
}

struct Scene {
    PhysicsWorld world;
    std::vector<BodyId> moving;

    explicit Scene(bool bulletsOwn) {
        if (bulletsOwn) UseBulletsOwnTest(world);
        BodyDesc road;
        road.shape = Road();
        road.mass = 0;
        world.CreateBody(road);
        BodyDesc terrain;
        std::vector<float> heights(40 * 40);
        for (int i = 0; i < 40 * 40; ++i) heights[static_cast<std::size_t>(i)] = -0.5f + 0.3f * std::sin(0.3f * static_cast<float>(i % 40));
        terrain.shape = ShapeDesc::Heightfield(40, 40, 2.0f, std::move(heights));
        terrain.mass = 0;
        terrain.position = {-40, -1, -40};
        world.CreateBody(terrain);
        for (int i = 0; i < 3; ++i) {
            BodyDesc carrier;
            carrier.shape = Carrier();
            carrier.mass = 1500;
            carrier.friction = 0.7f;
            // The second falls from well inside the road's bounds, far above its triangles.
            carrier.position = {-14.0f + 14.0f * static_cast<float>(i), 2.0f + 3.0f * static_cast<float>(i), 4.0f * static_cast<float>(i) - 4};
            carrier.rotation = glm::angleAxis(0.4f * static_cast<float>(i + 1), glm::normalize(glm::vec3(0.2f, 1, 0.1f)));
            carrier.allowSleeping = false;
            moving.push_back(world.CreateBody(carrier));
        }
        // One carrier sits on the terrain beyond the road's edge.
        world.SetPosition(moving[2], {-30, 1.5f, -30});
        BodyDesc crate;
        crate.shape = ShapeDesc::Box({0.4f, 0.4f, 0.4f});
        crate.mass = 80;
        crate.position = {-14, 4.5f, -4};
        moving.push_back(world.CreateBody(crate));
        // Two more land on the road while the second carrier is still falling.
        crate.position = {5, 0.8f, 6};
        moving.push_back(world.CreateBody(crate));
        crate.position = {-3, 1.5f, -8};
        moving.push_back(world.CreateBody(crate));
    }

    void Step(int step) {
        // Thrown up well clear of the road (above its bounds), spun, and left to land again.
        if (step == 150) world.ApplyImpulse(moving[0], {0, 1500.0f * 14, 0});
        if (step == 160) world.ApplyTorqueImpulse(moving[1], {4000, 0, 2500});
        if (step == 170) world.ApplyImpulse(moving[2], {3000, 1500.0f * 9, 0});
        world.SetLinearVelocity(moving[1], world.GetLinearVelocity(moving[1]) + glm::vec3(0.02f, 0, 0.01f));
        world.StepFixed();
    }
};

bool Same(glm::vec3 a, glm::vec3 b) { return std::memcmp(&a, &b, sizeof a) == 0; }
bool Same(glm::quat a, glm::quat b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(CompoundOnGroundTest, SkippedTestsLeaveEveryStepAsBulletsOwnWouldBitForBit) {
    Scene ours(false), theirs(true);
    float highest = 0, lowest = 100;
    for (int step = 0; step < 600; ++step) {
        ours.Step(step);
        theirs.Step(step);
        for (std::size_t i = 0; i < ours.moving.size(); ++i) {
            const BodyId a = ours.moving[i], b = theirs.moving[i];
            ASSERT_TRUE(Same(ours.world.GetPosition(a), theirs.world.GetPosition(b))) << "body " << i << " at step " << step;
            ASSERT_TRUE(Same(ours.world.GetRotation(a), theirs.world.GetRotation(b))) << "body " << i << " at step " << step;
            ASSERT_TRUE(Same(ours.world.GetLinearVelocity(a), theirs.world.GetLinearVelocity(b))) << "body " << i << " at step " << step;
            ASSERT_TRUE(Same(ours.world.GetAngularVelocity(a), theirs.world.GetAngularVelocity(b))) << "body " << i << " at step " << step;
        }
        const float y = theirs.world.GetPosition(theirs.moving[0]).y;
        highest = std::max(highest, y);
        if (step > 250) lowest = std::min(lowest, y);
    }
    // The first carrier really flew clear of the road's bounds and came down onto it again.
    EXPECT_GT(highest, 5.0f);
    EXPECT_LT(lowest, 1.0f);
}

}  // namespace
