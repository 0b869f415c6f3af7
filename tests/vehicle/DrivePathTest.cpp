// Paths: length, bends, crests, the nearest point and progress round a loop.
#include <gtest/gtest.h>

#include <cmath>

#include "vehicle/DrivePath.h"

namespace {

using engine::Vec3;
using vehicle::DrivePath;
using vehicle::PathTracker;

constexpr float pi = engine::Math::Pi;

/// A circle of radius r starting at the origin heading +z, turning right (towards +x), in ~1 m steps.
DrivePath Circle(float r, bool turnRight = true) {
    std::vector<Vec3> points;
    const int n = static_cast<int>(2 * pi * r);
    const float side = turnRight ? 1.0f : -1.0f;
    for (int i = 0; i < n; ++i) {
        const float a = 2 * pi * static_cast<float>(i) / static_cast<float>(n);
        points.push_back({side * (r - r * std::cos(a)), 0, r * std::sin(a)});
    }
    return DrivePath(points, true);
}

TEST(DrivePathTest, CircleHasItsLengthAndBendsByOneOverItsRadius) {
    const DrivePath right = Circle(20);
    EXPECT_NEAR(right.Length(), 2 * pi * 20, 0.1f);
    for (float s : {0.0f, 30.0f, 100.0f}) EXPECT_NEAR(right.CurvatureAt(s), 1 / 20.0f, 0.002f) << s;
    const DrivePath left = Circle(20, false);
    EXPECT_NEAR(left.CurvatureAt(50), -1 / 20.0f, 0.002f);
    // Flat: no crest anywhere.
    EXPECT_NEAR(right.CrestAt(40), 0, 1e-4f);
}

TEST(DrivePathTest, PointsAndDirectionsAlongALoopWrapRound) {
    const DrivePath path({{0, 0, 0}, {0, 0, 10}, {10, 0, 10}, {10, 0, 0}}, true);
    EXPECT_FLOAT_EQ(path.Length(), 40);
    EXPECT_EQ(path.PointAt(5), Vec3(0, 0, 5));
    EXPECT_EQ(path.PointAt(45), Vec3(0, 0, 5));
    EXPECT_EQ(path.PointAt(-5), Vec3(5, 0, 0));
    EXPECT_EQ(path.DirectionAt(15), Vec3(1, 0, 0));
    EXPECT_EQ(path.DirectionAt(35), Vec3(-1, 0, 0));

    const DrivePath open({{0, 0, 0}, {0, 0, 10}}, false);
    EXPECT_EQ(open.PointAt(25), Vec3(0, 0, 10));
    EXPECT_EQ(open.PointAt(-3), Vec3(0, 0, 0));
}

TEST(DrivePathTest, HumpCrestsAtItsTopAndDipsAtItsFeet) {
    // A straight with a 15 cm hump 8 m long, sampled every metre.
    std::vector<Vec3> points;
    for (int z = 0; z <= 60; ++z) {
        const float x = static_cast<float>(z) - 30;
        const float y = std::abs(x) < 4 ? 0.15f * std::pow(std::cos(pi * x / 8), 2.0f) : 0.0f;
        points.push_back({0, y, static_cast<float>(z)});
    }
    const DrivePath path(points, false);
    EXPECT_LT(path.CrestAt(30), -0.02f) << "over the top";
    EXPECT_GT(path.CrestAt(26), 0.005f) << "at the foot";
    EXPECT_NEAR(path.CrestAt(10), 0, 1e-5f) << "on the flat";
}

TEST(DrivePathTest, NearestPointLooksOnlyNearTheHint) {
    // A hairpin: two legs 6 m apart. From the far leg's side the nearest point overall is on the far
    // leg, but a hint on the near leg keeps the search there.
    const DrivePath path({{0, 0, 0}, {0, 0, 100}, {6, 0, 100}, {6, 0, 0}}, false);
    const Vec3 between(2.5f, 0, 50);
    EXPECT_NEAR(path.Nearest(between), 50, 0.01f);
    const Vec3 nearFar(4, 0, 50);
    EXPECT_NEAR(path.Nearest(nearFar), 156, 0.01f);
    EXPECT_NEAR(path.Nearest(nearFar, 48, 10), 50, 0.01f);
}

TEST(DrivePathTest, TrackerCountsLapsAndRunningBackwards) {
    const DrivePath loop = Circle(15);
    PathTracker tracker(&loop);
    float s = 0;
    for (int i = 0; i < 300; ++i) {
        s += 0.5f;
        tracker.Update(loop.PointAt(s) + glm::cross(Vec3(0, 1, 0), loop.DirectionAt(s)) * 0.3f);
    }
    EXPECT_NEAR(tracker.Travelled(), 150, 0.5f);
    EXPECT_GT(tracker.Travelled(), loop.Length()) << "more than a lap";
    for (int i = 0; i < 100; ++i) {
        s -= 0.5f;
        tracker.Update(loop.PointAt(s));
    }
    EXPECT_NEAR(tracker.Travelled(), 100, 0.5f);

    // Sideways offset: positive to the right of the direction of travel.
    const float along = 10;
    const Vec3 right = glm::cross(Vec3(0, 1, 0), loop.DirectionAt(along));
    tracker.Reset(loop.PointAt(along) + right * 2.0f);
    EXPECT_NEAR(tracker.Offset(), 2, 0.05f);
    EXPECT_FLOAT_EQ(tracker.Travelled(), 0);
}

}  // namespace
