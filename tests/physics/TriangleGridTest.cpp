// Rays through a large mesh looked at by its grid against Bullet's own ray test of the same world:
// short wheel rays, slanted ones, rays along edges and over the mesh's rim, and long ones the grid
// hands back to Bullet, rays through the triangles' edges and corners, and the rays of one step cast
// as a batch. The hit (body, fraction, normal,
// point) must be Bullet's, bit for bit.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

#include "engine/physics/PhysicsNative.h"
#include "engine/physics/PhysicsQueries.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/TriangleGrid.h"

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

TEST(TriangleGridTest, RaysThroughTheEdgesAndCornersOfTrianglesHitWhereBulletHits) {
    PhysicsWorld world;
    const engine::BodyDesc road = Road();
    ASSERT_TRUE(world.CreateBody(road).IsValid());
    btDiscreteDynamicsWorld& native = engine::PhysicsNative::World(world);
    native.updateAabbs();
    const auto toWorld = [&](const glm::vec3& p) {
        const glm::vec3 w = road.position + road.rotation * p;
        return btVector3(w.x, w.y, w.z);
    };
    std::mt19937 random(31);
    std::uniform_int_distribution<std::size_t> pick(0, road.shape.indices.size() / 3 - 1);
    // Slanted a little, or as near upright as a wheel's ray on level ground.
    std::uniform_real_distribution<float> along(0, 1), lean(-0.02f, 0.02f), upright(-2e-5f, 2e-5f);
    // On an edge, at a corner, and a hair's breadth either side of an edge.
    const float offsets[] = {0, 1e-5f, -1e-5f, 1e-4f, -1e-4f, 1e-3f, -1e-3f, 5e-3f, -5e-3f};
    int hits = 0, rays = 0, passedOverByBullet = 0, otherOfTwo = 0;
    for (int i = 0; i < 3000; ++i) {
        const std::size_t t = pick(random);
        const int k = i % 3;
        const glm::vec3 a = road.shape.points[road.shape.indices[3 * t + static_cast<std::size_t>(k)]];
        const glm::vec3 b = road.shape.points[road.shape.indices[3 * t + static_cast<std::size_t>((k + 1) % 3)]];
        const glm::vec3 across = glm::normalize(glm::cross(b - a, glm::vec3(0, 1, 0)));
        const glm::vec3 onEdge = i % 5 == 0 ? a : glm::mix(a, b, along(random));
        for (float offset : offsets) {
            const btVector3 target = toWorld(onEdge + across * offset);
            auto& tilt = i % 2 ? lean : upright;
            const btVector3 from = target + btVector3(tilt(random), 2, tilt(random));
            const btVector3 to = target + btVector3(tilt(random), -2, tilt(random));
            btCollisionWorld::ClosestRayResultCallback theirs(from, to), ours(from, to);
            native.rayTest(from, to, theirs);
            engine::PhysicsQueries::RayTest(native, from, to, ours);
            ++rays;
            ASSERT_EQ(ours.hasHit(), theirs.hasHit()) << "ray " << rays;
            if (!theirs.hasHit()) continue;
            ++hits;
            // The nearest crossing is Bullet's, bit for bit. Of two triangles crossed exactly as near
            // (through a shared edge or corner) Bullet keeps the first its tree meets and the grid
            // the first it meets; either normal is a true one there.
            if (std::memcmp(&ours.m_closestHitFraction, &theirs.m_closestHitFraction, sizeof(btScalar)) == 0) {
                if (!SameBits(ours.m_hitNormalWorld, theirs.m_hitNormalWorld)) ++otherOfTwo;
                continue;
            }
            // Bullet's quantized tree now and then passes over a triangle that the ray does cross,
            // a hair nearer than the one it reports; nothing else may differ.
            ASSERT_LT(ours.m_closestHitFraction, theirs.m_closestHitFraction) << "ray " << rays;
            ++passedOverByBullet;
        }
    }
    EXPECT_GT(hits, rays * 9 / 10);
    EXPECT_LE(passedOverByBullet, rays / 1000);
    EXPECT_LE(otherOfTwo, rays / 20);
}

/// The road with terrain under it, a rock on it, a trigger gate over it and crates falling onto it.
struct BusyRoad {
    PhysicsWorld world;
    BusyRoad() {
        world.CreateBody(Road());
        std::vector<float> heights;
        for (int row = 0; row < 40; ++row)
            for (int col = 0; col < 50; ++col)
                heights.push_back(0.8f * std::sin(0.3f * static_cast<float>(col)) * std::cos(0.25f * static_cast<float>(row)) - 0.2f);
        engine::BodyDesc ground;
        ground.shape = engine::ShapeDesc::Heightfield(40, 50, 2.5f, std::move(heights));
        ground.mass = 0;
        ground.position = {-20, 0, -30};
        world.CreateBody(ground);
        engine::BodyDesc rock;
        rock.shape = engine::ShapeDesc::Sphere(0.9f);
        rock.mass = 0;
        rock.position = {30, 1.8f, 8};
        world.CreateBody(rock);
        engine::BodyDesc gate;
        gate.shape = engine::ShapeDesc::Box({0.5f, 3, 8});
        gate.mass = 0;
        gate.isTrigger = true;
        gate.position = {55, 2, 15};
        world.CreateBody(gate);
        for (int i = 0; i < 12; ++i) {
            engine::BodyDesc crate;
            crate.shape = engine::ShapeDesc::Box({0.6f, 0.4f, 0.5f});
            crate.mass = 50;
            crate.position = {8.0f + 6.0f * static_cast<float>(i), 3.5f + 0.3f * static_cast<float>(i % 3), 3.0f + static_cast<float>(i % 4) * 3};
            crate.rotation = glm::angleAxis(0.2f * static_cast<float>(i), glm::normalize(glm::vec3(1, 2, 3)));
            world.CreateBody(crate);
        }
    }
};

/// Hit for hit, bit for bit: the same body, fraction, normal and point (or no hit at all).
void ExpectSameHit(const btCollisionWorld::ClosestRayResultCallback& ours,
                   const btCollisionWorld::ClosestRayResultCallback& theirs, int ray) {
    ASSERT_EQ(ours.hasHit(), theirs.hasHit()) << "ray " << ray;
    if (!theirs.hasHit()) return;
    ASSERT_EQ(ours.m_collisionObject, theirs.m_collisionObject) << "ray " << ray;
    ASSERT_EQ(std::memcmp(&ours.m_closestHitFraction, &theirs.m_closestHitFraction, sizeof(btScalar)), 0) << "ray " << ray;
    ASSERT_TRUE(SameBits(ours.m_hitNormalWorld, theirs.m_hitNormalWorld)) << "ray " << ray;
    ASSERT_TRUE(SameBits(ours.m_hitPointWorld, theirs.m_hitPointWorld)) << "ray " << ray;
}

TEST(TriangleGridTest, RaysCastAsOneBatchHitWhatEachRayAloneHits) {
    BusyRoad road;
    btDiscreteDynamicsWorld& native = engine::PhysicsNative::World(road.world);
    std::mt19937 random(23);
    std::uniform_real_distribution<float> along(-4, 94), across(-4, 20), spread(-2.5f, 2.5f), lean(-0.3f, 0.3f),
        height(0.5f, 3.5f), drop(1, 4);
    engine::RayBatch batch(2.5f * std::sqrt(8.0f));
    int rays = 0, hits = 0, batches = 0, strays = 0;
    for (int step = 0; step < 400; ++step) {
        // Crates fall, tumble and settle between batches, so the broadphase changes under them.
        road.world.StepFixed();
        batch.Clear();
        ++batches;
        // A truck's wheels: parallel rays from points around one spot.
        const btVector3 centre(along(random), height(random), across(random));
        const btVector3 reach(lean(random), -drop(random), lean(random));
        for (int wheel = 0; wheel < 6; ++wheel, ++rays) {
            btVector3 from = centre + btVector3(spread(random), 0, spread(random));
            if (wheel == 5 && step % 7 == 0) {
                from += btVector3(30, 0, 0);  // far from the others: the batch searches again
                ++strays;
            }
            const btVector3 to = from + reach;
            btCollisionWorld::ClosestRayResultCallback batched(from, to), alone(from, to), bullets(from, to);
            batch.RayTest(native, from, to, batched);
            engine::PhysicsQueries::RayTest(native, from, to, alone);
            native.rayTest(from, to, bullets);
            ExpectSameHit(batched, alone, rays);
            ExpectSameHit(batched, bullets, rays);
            if (batched.hasHit()) ++hits;
        }
    }
    EXPECT_GT(hits, rays / 2);
    // One search per batch, and one more for each ray far from the rest.
    EXPECT_EQ(batch.Searches(), batches + strays);
    // Where the road runs above the terrain, the terrain is not tested at all.
    EXPECT_GT(batch.GroundsPassedOver(), rays / 20);
}

TEST(TriangleGridTest, ABoxIsPassedOverOnlyWhenNoTriangleUnderItReachesIt) {
    // The same wavy road, as the grid sees it in its own frame.
    const engine::BodyDesc road = Road();
    std::vector<float> vertices;
    for (const glm::vec3& p : road.shape.points) vertices.insert(vertices.end(), {p.x, p.y, p.z});
    const std::vector<int> indices(road.shape.indices.begin(), road.shape.indices.end());
    const engine::TriangleGrid grid(vertices, indices);
    const auto corner = [&](std::size_t index) {
        return btVector3(vertices[3 * index], vertices[3 * index + 1], vertices[3 * index + 2]);
    };

    std::mt19937 random(5);
    std::uniform_real_distribution<float> x(-5, 95), y(-1.5f, 3), z(-5, 21), size(0.2f, 4);
    int passedOver = 0, lookedAt = 0;
    for (int i = 0; i < 3000; ++i) {
        const btVector3 low(x(random), y(random), z(random));
        const btVector3 high = low + btVector3(size(random), size(random), size(random));
        // Brute force: does any triangle's box overlap this one?
        bool reached = false;
        for (std::size_t t = 0; t < indices.size() / 3 && !reached; ++t) {
            btVector3 tLow(1e9f, 1e9f, 1e9f), tHigh(-1e9f, -1e9f, -1e9f);
            for (int k = 0; k < 3; ++k) {
                tLow.setMin(corner(static_cast<std::size_t>(indices[3 * t + static_cast<std::size_t>(k)])));
                tHigh.setMax(corner(static_cast<std::size_t>(indices[3 * t + static_cast<std::size_t>(k)])));
            }
            reached = TestAabbAgainstAabb2(low, high, tLow, tHigh);
        }
        const bool below = grid.AllBelow(low, high);
        ASSERT_FALSE(below && reached) << "box " << i << " was passed over though a triangle reaches it";
        (below ? passedOver : lookedAt)++;
    }
    // Boxes well above the road are passed over; the rest are looked at.
    EXPECT_GT(passedOver, 500);
    EXPECT_GT(lookedAt, 500);
}

}  // namespace
