// The automatic gearbox and the engine's torque curve, as plain calculations.
#include <gtest/gtest.h>

#include "vehicle/Gearbox.h"
#include "vehicle/TruckSettings.h"

namespace {

using vehicle::Gearbox;
using vehicle::GearboxSettings;

/// Engine rpm the wheels imply in a gear, for a wheel speed.
float EngineRpm(const GearboxSettings& s, int gear, float wheelRpm) {
    return wheelRpm * s.ratios[static_cast<size_t>(gear - 1)] * s.finalDrive;
}

TEST(GearboxTest, ShiftsUpPastTheUpshiftPointAndWaitsOutTheChange) {
    GearboxSettings s;
    Gearbox box;
    EXPECT_EQ(box.gear(), 1);
    // Just under the shift point in first: stays.
    const float wheelRpm = s.upshiftRpm / (s.ratios[0] * s.finalDrive);
    box.Update(s, wheelRpm * 0.99f, 0.02f);
    EXPECT_EQ(box.gear(), 1);
    box.Update(s, wheelRpm * 1.01f, 0.02f);
    EXPECT_EQ(box.gear(), 2);
    EXPECT_TRUE(box.Shifting());
    // While the change takes its time nothing else happens, however fast the wheels turn.
    box.Update(s, wheelRpm * 3, s.shiftTime / 2);
    EXPECT_EQ(box.gear(), 2);
    // Once it is over, the next gear follows.
    box.Update(s, wheelRpm * 3, s.shiftTime);
    EXPECT_EQ(box.gear(), 3);
}

TEST(GearboxTest, NeverShiftsBeyondTopGearOrBelowFirst) {
    GearboxSettings s;
    Gearbox box;
    for (int i = 0; i < 50; ++i) box.Update(s, 10000, 1);
    EXPECT_EQ(box.gear(), static_cast<int>(s.ratios.size()));
    for (int i = 0; i < 50; ++i) box.Update(s, 0, 1);
    EXPECT_EQ(box.gear(), 1);
}

TEST(GearboxTest, ShiftsDownWhenTheRevsDropButNotIntoOverRevving) {
    GearboxSettings s;
    Gearbox box;
    for (int i = 0; i < 3; ++i) box.Update(s, 10000, 1);
    ASSERT_EQ(box.gear(), 4);
    // Slowing: the engine in fourth drops under the downshift point; third then runs well below the
    // upshift point, so the box goes down.
    const float slow = s.downshiftRpm * 0.9f / (s.ratios[3] * s.finalDrive);
    ASSERT_LT(EngineRpm(s, 3, slow), s.upshiftRpm);
    box.Update(s, slow, 1);
    EXPECT_EQ(box.gear(), 3);

    // With a gearbox whose steps are huge, a downshift would throw the engine past the upshift point:
    // it holds the gear instead of hunting.
    GearboxSettings wide = s;
    wide.ratios = {8.0f, 1.0f};
    Gearbox second;
    second.Update(wide, 10000, 1);
    ASSERT_EQ(second.gear(), 2);
    const float low = wide.downshiftRpm * 0.9f / (wide.ratios[1] * wide.finalDrive);
    ASSERT_GT(EngineRpm(wide, 1, low), wide.upshiftRpm);
    second.Update(wide, low, 1);
    EXPECT_EQ(second.gear(), 2);
}

TEST(GearboxTest, ReverseHoldsUntilForwardIsAskedFor) {
    GearboxSettings s;
    Gearbox box;
    box.SelectReverse();
    EXPECT_EQ(box.gear(), Gearbox::reverse);
    EXPECT_FLOAT_EQ(box.TotalRatio(s), s.reverseRatio * s.finalDrive);
    box.Update(s, 10000, 1);
    EXPECT_EQ(box.gear(), Gearbox::reverse);
    box.SelectForward();
    EXPECT_EQ(box.gear(), 1);
    EXPECT_FLOAT_EQ(box.TotalRatio(s), s.ratios[0] * s.finalDrive);
}

struct TorqueCase {
    float rpm;
    float torque;
};

class TorqueCurveTest : public ::testing::TestWithParam<TorqueCase> {};

TEST_P(TorqueCurveTest, FollowsThePointsLinearlyAndStopsAtTheGovernor) {
    vehicle::EngineSettings e;
    e.torqueCurve = {{1000, 400}, {2000, 800}, {3000, 600}};
    e.maxRpm = 3200;
    EXPECT_NEAR(e.TorqueAt(GetParam().rpm), GetParam().torque, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Points, TorqueCurveTest,
                         ::testing::Values(TorqueCase{500, 400}, TorqueCase{1000, 400}, TorqueCase{1500, 600},
                                           TorqueCase{2000, 800}, TorqueCase{2500, 700}, TorqueCase{3100, 600},
                                           TorqueCase{3300, 0}));

TEST(TorqueCurveTest, PeakPowerIsTheBestTorqueTimesSpeed) {
    vehicle::EngineSettings e;
    e.torqueCurve = {{1000, 500}, {3000, 500}};
    e.idleRpm = 800;
    e.maxRpm = 3000;
    // Flat torque: the most power is at the top, 500 N m at 3000 rev/min = 157 kW.
    EXPECT_NEAR(e.PeakPower(), 500 * 3000 * engine::Math::Pi / 30 / 1000, 0.5f);
}

}  // namespace
