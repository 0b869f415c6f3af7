// Rays through a large mesh looked at by its grid against Bullet's own ray test of the same world:
// short wheel rays, slanted ones, rays along edges and over the mesh's rim, and long ones the grid
// hands back to Bullet. The hit (body, fraction, normal, point) must be Bullet's, bit for bit.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

#include "engine/physics/PhysicsNative.h"
#include "engine/physics/PhysicsQueries.h"
#include "engine/physics/PhysicsWorld.h"

namespace {

using engine::PhysicsWorld;

/// A wavy road of 60 x 20 squares, two triangles each, rotated and lifted off the origin.
engine::BodyDesc Road() {
    std::vector<glm::vec3> points;
    std::vector<std::uint32_t> indices;
    const int length = 60, width = 20;
    for (int i = 0; i <= length; ++i)
        for (int j = 0; j <= width; ++j)
            points.push_back({1.5f * static_cast<float>(i), 0.6f * std::sin(0.37f * static_cast<float>(i)) + 0.2f * std::cos(0.9f * static_cast<float>(j)),
                              0.8f * static_cast<float>(j)});
    const auto at = [&](int i, int j) { return static_cast<std::uint32_t>(i * (width + 1) + j); };
    for (int i = 0; i < length; ++i)
        for (int j = 0; j < width; ++j) {
            indices.insert(indices.end(), {at(i, j), at(i + 1, j), at(i, j + 1)});
            indices.insert(indices.end(), {at(i + 1, j), at(i + 1, j + 1), at(i, j + 1)});
        }
    engine::BodyDesc desc;
    desc.shape = engine::ShapeDesc::TriangleMesh(std::move(points), std::move(indices));
    desc.mass = 0;
    desc.position = {3, 1, -2};
    desc.rotation = glm::angleAxis(0.3f, glm::vec3(0, 1, 0));
    return desc;
}

bool SameBits(const btVector3& a, const btVector3& b) { return std::memcmp(a.m_floats, b.m_floats, 3 * sizeof(btScalar)) == 0; }

TEST(TriangleGridTest, RaysThroughALargeMeshHitWhereBulletsOwnTestHits) {
    PhysicsWorld world;
    ASSERT_TRUE(world.CreateBody(Road()).IsValid());
    engine::BodyDesc crate;  // something else on the road, found by Bullet's own pass
    crate.shape = engine::ShapeDesc::Box({1, 1, 1});
    crate.mass = 0;
    crate.position = {40, 1.5f, 10};
    world.CreateBody(crate);
    btDiscreteDynamicsWorld& native = engine::PhysicsNative::World(world);
    native.updateAabbs();

    std::mt19937 random(11);
    // Across the road and a little past its sides.
    std::uniform_real_distribution<float> along(-2, 92), across(-2, 18), drop(2.5f, 6), lean(-0.5f, 0.5f);
    const glm::quat turn = glm::angleAxis(0.3f, glm::vec3(0, 1, 0));
    int hits = 0, misses = 0;
    for (int i = 0; i < 5000; ++i) {
        const glm::vec3 above = glm::vec3(3, 1, -2) + turn * glm::vec3(along(random), 2, across(random));
        btVector3 from(above.x, above.y, above.z);
        btVector3 to = from + btVector3(lean(random), -drop(random), lean(random));
        if (i % 10 == 0) to = from + btVector3(60, -6, 15);       // long: over many squares
        if (i % 10 == 1) from.setX(std::round(from.x() / 1.5f) * 1.5f);  // down a grid line
        btCollisionWorld::ClosestRayResultCallback theirs(from, to), ours(from, to);
        native.rayTest(from, to, theirs);
        engine::PhysicsQueries::RayTest(native, from, to, ours);
        ASSERT_EQ(ours.hasHit(), theirs.hasHit()) << "ray " << i;
        if (!theirs.hasHit()) {
            ++misses;
            continue;
        }
        ++hits;
        ASSERT_EQ(ours.m_collisionObject, theirs.m_collisionObject) << "ray " << i;
        ASSERT_EQ(std::memcmp(&ours.m_closestHitFraction, &theirs.m_closestHitFraction, sizeof(btScalar)), 0) << "ray " << i;
        ASSERT_TRUE(SameBits(ours.m_hitNormalWorld, theirs.m_hitNormalWorld)) << "ray " << i;
        ASSERT_TRUE(SameBits(ours.m_hitPointWorld, theirs.m_hitPointWorld)) << "ray " << i;
    }
    // Most rays meet the road; some pass beside it or stop short.
    EXPECT_GT(hits, 2500);
    EXPECT_GT(misses, 100);
}

}  // namespace
