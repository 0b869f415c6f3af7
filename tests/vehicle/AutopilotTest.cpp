// The autopilot on an oval: it keeps to the centre line, slows for the bends as planned, and drives
// only through the truck's DriveInput, taking the wheel from the player and handing it back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Input.h"
#include "tests/vehicle/TruckFixture.h"
#include "vehicle/Autopilot.h"
#include "vehicle/PlayerInput.h"

namespace {

using engine::GameObject;
using engine::Vec3;
using testsupport::Drive;
using vehicle::Autopilot;

constexpr float pi = engine::Math::Pi;
constexpr float radius = 20;     ///< m, of the oval's ends
constexpr float straight = 120;  ///< m

/// A clockwise oval from the origin heading +z: up the left side, round to the right, back down.
vehicle::DrivePath Oval() {
    std::vector<Vec3> points;
    for (float z = 0; z < straight; z += 1) points.push_back({0, 0, z});
    for (float a = 0; a < pi; a += 1 / radius) points.push_back({radius - radius * std::cos(a), 0, straight + radius * std::sin(a)});
    for (float z = straight; z > 0; z -= 1) points.push_back({2 * radius, 0, z});
    for (float a = 0; a < pi; a += 1 / radius) points.push_back({radius + radius * std::cos(a), 0, -radius * std::sin(a)});
    return vehicle::DrivePath(points, true);
}

class AutopilotTest : public testsupport::TruckFixture {
protected:
    void SetUp() override {
        TruckFixture::SetUp();
        Ground(600, {20, 0, 60});
        truck = Truck();
        player = truck->AddComponent<vehicle::PlayerInput>();
        pilot = truck->AddComponent<Autopilot>();
        pilot->SetPath(Oval());
        Drive(0.5);
    }
    GameObject* truck = nullptr;
    vehicle::PlayerInput* player = nullptr;
    Autopilot* pilot = nullptr;
};

TEST_F(AutopilotTest, DrivesALapOnTheCentreLineSlowingForTheBends) {
    const float lap = pilot->Path().Length();
    float widest = 0, bendFastest = 0, straightFastest = 0;
    double seconds = 0;
    Vec3 lastVelocity = Body(truck).velocity();
    float hardestSideways = 0;
    while (pilot->Tracker().Travelled() < lap && seconds < 120) {
        Drive(testsupport::kStep);
        seconds += testsupport::kStep;
        const float along = pilot->Tracker().Along();
        const float speed = Controller(truck).Speed();
        widest = std::max(widest, std::abs(pilot->Tracker().Offset()));
        const bool inBend = std::abs(pilot->Path().CurvatureAt(along)) > 0.8f / radius;
        (inBend ? bendFastest : straightFastest) = std::max(inBend ? bendFastest : straightFastest, speed);
        // The sideways push the cargo feels, from the change of velocity across the truck.
        const Vec3 velocity = Body(truck).velocity();
        const float sideways = glm::dot((velocity - lastVelocity) / static_cast<float>(testsupport::kStep), truck->transform->Right());
        if (seconds > 2) hardestSideways = std::max(hardestSideways, std::abs(sideways));
        lastVelocity = velocity;
    }
    ASSERT_GE(pilot->Tracker().Travelled(), lap) << "the lap was not finished in two minutes";
    EXPECT_LT(widest, 1.2f) << "m off the centre line at worst";
    const float planned = std::sqrt(pilot->lateralAcceleration * radius);
    EXPECT_LT(bendFastest, planned * 1.15f);
    EXPECT_GT(bendFastest, planned * 0.8f);
    EXPECT_GT(straightFastest, planned * 1.5f) << "it speeds up on the straights";
    EXPECT_LT(hardestSideways, pilot->lateralAcceleration * 1.6f);
}

TEST_F(AutopilotTest, PlannedSpeedsAllowForBendsAndBraking) {
    const float bend = std::sqrt(pilot->lateralAcceleration * radius);
    EXPECT_NEAR(pilot->PlannedSpeed(straight + radius * pi / 2), bend, bend * 0.05f);
    // 30 m before the bend the plan is what braking at the planned rate leaves room for.
    const float before = std::sqrt(bend * bend + 2 * pilot->braking * 30);
    EXPECT_NEAR(pilot->PlannedSpeed(straight - 30 - 4), before, 1.0f);

    pilot->lateralAcceleration = 10;
    pilot->Plan();
    EXPECT_NEAR(pilot->PlannedSpeed(straight + radius * pi / 2), std::sqrt(10 * radius), 0.5f);
}

TEST_F(AutopilotTest, DrivesOnlyThroughTheDriveInputAndHandsTheWheelBack) {
    EXPECT_FALSE(player->enabled()) << "the autopilot took the wheel";
    Drive(2);
    const auto& command = Command(truck);
    EXPECT_GT(command.throttle, 0);
    EXPECT_GT(Controller(truck).Speed(), 1);

    // A kinematic truck does not move for it either: the autopilot only asks.
    Body(truck).SetKinematic(true);
    const Vec3 held = truck->transform->Position();
    Drive(1);
    EXPECT_GT(command.throttle, 0);
    EXPECT_EQ(truck->transform->Position(), held);
    Body(truck).SetKinematic(false);

    // Switched off: the pedals are released and the player drives again.
    pilot->SetEnabled(false);
    EXPECT_TRUE(player->enabled());
    EXPECT_EQ(command.throttle, 0);
    engine::Input::QueueKey(engine::KeyCode::S, true);
    Drive(0.1);
    EXPECT_EQ(command.brake, 1);
    EXPECT_EQ(command.throttle, 0);
}

}  // namespace
