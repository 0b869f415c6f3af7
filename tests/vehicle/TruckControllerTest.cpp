// The test truck on flat ground, through real physics steps: it stands on its springs, pulls away and
// shifts up, brakes, reverses, turns the way it is steered, holds on a slope, and keeps working when
// its body is rebuilt or made kinematic.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/Math.h"
#include "tests/vehicle/TruckFixture.h"

namespace {

using engine::GameObject;
using engine::Vec3;
using testsupport::Drive;
using testsupport::TruckFixture;

constexpr float g = 9.81f;

class TruckControllerTest : public TruckFixture {
protected:
    /// Full throttle until the truck does `kmh`, at most `seconds`.
    static void SpeedUpTo(GameObject* truck, float kmh, double seconds = 20) {
        auto& command = Command(truck);
        command = {};
        command.throttle = 1;
        for (double t = 0; t < seconds && KmH(Controller(truck).Speed()) < kmh; t += testsupport::kStep) Drive(testsupport::kStep);
        command.throttle = 0;
    }
    static float Heading(GameObject* truck) {
        const Vec3 f = truck->transform->Forward();
        return std::atan2(f.x, f.z) * engine::Math::Rad2Deg;
    }
};

TEST_F(TruckControllerTest, StandsLevelOnItsSpringsWithEveryWheelDown) {
    Ground();
    GameObject* truck = Truck({0, 0.3f, 0});
    Drive(3);

    auto& c = Controller(truck);
    ASSERT_TRUE(c.Ready());
    EXPECT_EQ(c.WheelsOnGround(), 4);
    // Each spring carries a quarter of the weight: squeezed by g / (4 k).
    const float sag = g / (4 * c.settings.suspension.stiffness);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(c.Compression(i), sag, 0.01f) << "wheel " << i;
    EXPECT_GT(truck->transform->Up().y, 0.9999f);
    // At rest: a further second moves it by less than a millimetre.
    const Vec3 settled = truck->transform->Position();
    Drive(1);
    EXPECT_LT(glm::length(truck->transform->Position() - settled), 1e-3f);
    EXPECT_NEAR(settled.x, 0, 1e-3f);
}

TEST_F(TruckControllerTest, FullThrottlePullsAwayStraightAndShiftsUp) {
    Ground();
    GameObject* truck = Truck();
    Drive(1);
    Command(truck).throttle = 1;

    int gear = Controller(truck).Gear();
    EXPECT_EQ(gear, 1);
    float speed = 0;
    for (int second = 0; second < 8; ++second) {
        Drive(1);
        const auto& c = Controller(truck);
        EXPECT_GT(c.Speed(), speed) << "still gaining speed after " << second + 1 << " s";
        EXPECT_GE(c.Gear(), gear) << "an automatic box under full throttle only shifts up";
        EXPECT_LE(c.EngineRpm(), c.settings.engine.maxRpm * 1.05f);
        speed = c.Speed();
        gear = c.Gear();
    }
    EXPECT_GE(gear, 4);
    EXPECT_GT(KmH(speed), 60);
    EXPECT_NEAR(truck->transform->Position().x, 0, 0.5f);
    EXPECT_GT(truck->transform->Position().z, 80);
}

TEST_F(TruckControllerTest, BrakeStopsTheTruckAndHeldAtAStandstillItReverses) {
    Ground();
    GameObject* truck = Truck();
    Drive(1);
    SpeedUpTo(truck, 50);
    ASSERT_GE(KmH(Controller(truck).Speed()), 50);

    // Full brake: the tyres hold about g, so 14 m/s is gone in under two seconds, and never backwards
    // while the truck still rolls forwards.
    const float startZ = truck->transform->Position().z;
    Command(truck).brake = 1;
    double stopped = -1;
    for (double t = 0; t < 4; t += testsupport::kStep) {
        Drive(testsupport::kStep);
        if (stopped < 0 && Controller(truck).Speed() < 0.5f) stopped = t;
    }
    ASSERT_GE(stopped, 0) << "the truck never stopped";
    EXPECT_LT(stopped, 2.5);
    EXPECT_LT(truck->transform->Position().z - startZ, 25);

    // Still held: now it backs up in reverse.
    Drive(3);
    EXPECT_EQ(Controller(truck).Gear(), vehicle::Gearbox::reverse);
    EXPECT_LT(Controller(truck).Speed(), -1);

    // Throttle brakes the backward roll, then drives forwards again.
    Command(truck) = {};
    Command(truck).throttle = 1;
    Drive(4);
    EXPECT_GE(Controller(truck).Gear(), 1);
    EXPECT_GT(Controller(truck).Speed(), 1);
}

struct SteerCase {
    const char* name;
    float steer;
    float turnSign;  ///< +1: heading turns towards +x (the truck's right)
};

class SteeringTest : public TruckControllerTest, public ::testing::WithParamInterface<SteerCase> {};

TEST_P(SteeringTest, TurnsTheWayItIsSteered) {
    Ground();
    GameObject* truck = Truck();
    Drive(1);
    SpeedUpTo(truck, 30);
    Command(truck).throttle = 0.3f;
    Command(truck).steer = GetParam().steer;
    Drive(2);

    const float heading = Heading(truck);
    EXPECT_GT(heading * GetParam().turnSign, 20) << "heading " << heading;
    EXPECT_GT(truck->transform->Position().x * GetParam().turnSign, 2);
    EXPECT_EQ(Controller(truck).WheelsOnGround(), 4) << "a 30 km/h bend lifts no wheel";
}

INSTANTIATE_TEST_SUITE_P(BothWays, SteeringTest,
                         ::testing::Values(SteerCase{"Right", 1, 1}, SteerCase{"Left", -1, -1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TruckControllerTest, SteeringNarrowsWithSpeed) {
    Ground();
    GameObject* truck = Truck();
    Drive(1);
    const auto& c = Controller(truck);
    EXPECT_NEAR(c.MaxSteerAngle(), c.settings.steering.maxAngle, 0.5f);
    Command(truck).steer = 1;
    Drive(1);
    EXPECT_NEAR(c.SteerAngle(), c.settings.steering.maxAngle, 1);

    Command(truck).steer = 0;
    SpeedUpTo(truck, 95);
    ASSERT_GT(c.Speed(), c.settings.steering.highSpeed);
    EXPECT_NEAR(c.MaxSteerAngle(), c.settings.steering.highSpeedAngle, 0.5f);
    Command(truck).steer = 1;
    Drive(0.5);
    EXPECT_LE(c.SteerAngle(), c.settings.steering.highSpeedAngle + 1);
}

TEST_F(TruckControllerTest, StandingTruckHoldsOnASlope) {
    // A 10 % ramp, the truck parked on it facing uphill with nothing pressed.
    GameObject* ramp = Ground(200);
    ramp->transform->SetEulerAngles({-std::atan(0.1f) * engine::Math::Rad2Deg, 0, 0});
    GameObject* truck = Truck({0, 1.2f, 0});
    truck->transform->SetEulerAngles({-std::atan(0.1f) * engine::Math::Rad2Deg, 0, 0});
    Drive(2);
    const Vec3 parked = truck->transform->Position();
    Drive(5);
    EXPECT_LT(glm::length(truck->transform->Position() - parked), 0.1f);

    // Released by the throttle, it climbs.
    Command(truck).throttle = 1;
    Drive(3);
    EXPECT_GT(truck->transform->Position().z - parked.z, 5);
}

TEST_F(TruckControllerTest, KinematicTruckStaysWhereItIsWhileItsEnginePushes) {
    Ground();
    GameObject* truck = Truck();
    Drive(2);
    Body(truck).SetKinematic(true);
    const Vec3 frozen = truck->transform->Position();
    Command(truck).throttle = 1;
    Command(truck).steer = 1;
    Drive(3);
    EXPECT_EQ(truck->transform->Position(), frozen);
    EXPECT_EQ(Body(truck).velocity(), Vec3(0));

    // Dynamic again, with the pedal still down, it drives off.
    Body(truck).SetKinematic(false);
    Drive(2);
    EXPECT_GT(glm::length(truck->transform->Position() - frozen), 3);
}

TEST_F(TruckControllerTest, RebuiltBodyKeepsTheTruckDriving) {
    Ground();
    GameObject* truck = Truck();
    Drive(1);
    SpeedUpTo(truck, 30);
    const engine::BodyId before = Body(truck).bodyId();

    // A cab bolted on: the body is rebuilt from its colliders, the vehicle follows it.
    GameObject* cab = Box("Cab", Vec3(0), {2, 1, 1.5f});
    cab->transform->SetParent(truck->transform, false);
    cab->transform->SetLocalPosition({0, 2.3f, 2});
    Command(truck).throttle = 1;
    Drive(2);
    EXPECT_NE(Body(truck).bodyId(), before);
    EXPECT_TRUE(Controller(truck).Ready());
    EXPECT_EQ(Controller(truck).WheelsOnGround(), 4);
    EXPECT_GT(KmH(Controller(truck).Speed()), 40);
    EXPECT_GT(truck->transform->Position().y, -0.2f) << "it still stands on its wheels";
}

TEST_F(TruckControllerTest, TriggerVolumesDoNotLiftTheWheels) {
    Ground();
    // A flat checkpoint pad across the road, 30 cm deep: the wheels' rays meet its top first.
    GameObject* gate = Box("Checkpoint", {0, 0.15f, 40}, {10, 0.3f, 4});
    gate->GetComponent<engine::BoxCollider>()->SetTrigger(true);
    GameObject* truck = Truck();
    Drive(1);
    const float rideHeight = truck->transform->Position().y;
    Command(truck).throttle = 0.5f;
    float highest = rideHeight;
    for (double t = 0; t < 6; t += testsupport::kStep) {
        Drive(testsupport::kStep);
        highest = std::max(highest, truck->transform->Position().y);
    }
    ASSERT_GT(truck->transform->Position().z, 45) << "the truck drove through the gate";
    EXPECT_LT(highest - rideHeight, 0.05f);
}

TEST_F(TruckControllerTest, WheelsAreDrawnAtTheWheelCentresTurningAndSteering) {
    Ground();
    GameObject* truck = Truck({0, 0, 0}, true);
    Drive(1);
    const auto& c = Controller(truck);
    for (int i = 0; i < 4; ++i) {
        const auto& w = c.wheels[static_cast<size_t>(i)];
        const Vec3 drawn = w.visual->transform->Position();
        const Vec3 hard = truck->transform->TransformPoint(w.hardPoint);
        // The wheel centre hangs below the hard point by the spring's loaded length, and touches the ground.
        EXPECT_NEAR(hard.y - drawn.y, c.settings.suspension.restLength - c.Compression(i), 0.01f);
        EXPECT_NEAR(drawn.y, wheelRadius, 0.03f) << "wheel " << i;
        EXPECT_NEAR(drawn.x, hard.x, 0.01f);
        EXPECT_NEAR(drawn.z, hard.z, 0.01f);
    }

    // Steered right, the front wheels point right and the rear ones straight ahead.
    Command(truck).steer = 1;
    Drive(1);
    const Vec3 front = c.wheels[0].visual->transform->Forward();
    const Vec3 rear = c.wheels[2].visual->transform->Forward();
    EXPECT_GT(std::atan2(front.x, front.z) * engine::Math::Rad2Deg, 25);
    EXPECT_NEAR(std::atan2(rear.x, rear.z) * engine::Math::Rad2Deg, 0, 1);

    // Rolling, the wheels spin about their axles.
    Command(truck) = {};
    Command(truck).throttle = 1;
    Drive(1);
    const engine::Quat spin0 = c.wheels[2].visual->transform->Rotation();
    Drive(testsupport::kStep);
    const engine::Quat spin1 = c.wheels[2].visual->transform->Rotation();
    EXPECT_LT(std::abs(glm::dot(spin0, spin1)), 0.9999f);
    EXPECT_NEAR(glm::dot(c.wheels[2].visual->transform->Right(), truck->transform->Right()), 1, 0.01f)
        << "spinning keeps the axle across the truck";
}

TEST_F(TruckControllerTest, EngineSoundPitchFollowsTheRevs) {
    Ground();
    GameObject* truck = Truck();
    auto* sound = truck->AddComponent<engine::AudioSource>();
    auto& c = Controller(truck);
    c.engineSound = sound;
    Drive(1);
    EXPECT_NEAR(sound->pitch, c.idlePitch, 0.02f);

    Command(truck).throttle = 1;
    float highest = 0;
    for (double t = 0; t < 4; t += testsupport::kStep) {
        Drive(testsupport::kStep);
        highest = std::max(highest, sound->pitch);
        const float revs = (c.EngineRpm() - c.settings.engine.idleRpm) /
                           (c.settings.engine.maxRpm - c.settings.engine.idleRpm);
        EXPECT_NEAR(sound->pitch, c.idlePitch + (c.maxPitch - c.idlePitch) * std::min(revs, 1.2f), 0.01f);
    }
    EXPECT_GT(highest, c.idlePitch + 0.5f * (c.maxPitch - c.idlePitch));
}

TEST_F(TruckControllerTest, AntiRollBarsKeepTheBodyFlatterInABend) {
    auto lean = [this](float antiRoll) {
        engine::Engine::Reset();
        engine::SceneManager::ClearBuild();
        EmptyScene();
        Ground();
        GameObject* truck = Truck();
        Controller(truck).settings.suspension.antiRoll = antiRoll;
        Drive(1);
        SpeedUpTo(truck, 40);
        Command(truck).throttle = 0.4f;
        Command(truck).steer = 0.6f;
        float most = 0;
        for (double t = 0; t < 3; t += testsupport::kStep) {
            Drive(testsupport::kStep);
            most = std::max(most, std::asin(std::abs(truck->transform->Right().y)) * engine::Math::Rad2Deg);
        }
        EXPECT_GT(truck->transform->Up().y, 0.9f) << "the truck did not tip";
        return most;
    };
    const float free = lean(0);
    const float barred = lean(vehicle::SuspensionSettings{}.antiRoll);
    EXPECT_GT(free, 1) << "a bend leans the body";
    EXPECT_LT(barred, free * 0.8f);
}

}  // namespace

namespace {

TEST_F(TruckControllerTest, HandbrakeHoldsTheRearWheelsAndSlowsTheTruck) {
    Ground();
    GameObject* truck = Truck();
    Drive(1);
    SpeedUpTo(truck, 40);
    // Coasting alone loses little in a second; the handbrake much more.
    const float before = Controller(truck).Speed();
    Drive(1);
    const float coasted = before - Controller(truck).Speed();
    Command(truck).handbrake = true;
    const float pulled = Controller(truck).Speed();
    Drive(1);
    const float braked = pulled - Controller(truck).Speed();
    EXPECT_LT(coasted, 1.5f);
    EXPECT_GT(braked, 3 * coasted);
    EXPECT_GT(braked, 2.5f);
}

}  // namespace

namespace {

TEST_F(TruckControllerTest, BodySwitchedOffAndOnAgainTakesTheVehicleAlong) {
    Ground();
    GameObject* truck = Truck();
    Drive(1);
    Body(truck).SetEnabled(false);
    Command(truck).throttle = 1;
    Drive(1);
    EXPECT_FALSE(Controller(truck).Ready());
    Body(truck).SetEnabled(true);
    Drive(3);
    EXPECT_TRUE(Controller(truck).Ready());
    EXPECT_GT(Controller(truck).Speed(), 5);
}

TEST_F(TruckControllerTest, TruckDestroyedOrPhysicsShutDownLeavesNothingBehind) {
    Ground();
    GameObject* truck = Truck();
    GameObject* other = Truck({10, 0, 0});
    Command(truck).throttle = 1;
    Drive(1);
    engine::Destroy(truck);
    Drive(1);
    // The world steps on without the vehicle; the other truck still stands on its wheels.
    EXPECT_EQ(Controller(other).WheelsOnGround(), 4);
    engine::PhysicsSystem::Shutdown();
    EXPECT_FALSE(Controller(other).Ready());
    engine::Destroy(other);
    Drive(0.1);
    engine::PhysicsSystem::Install();
}

}  // namespace
