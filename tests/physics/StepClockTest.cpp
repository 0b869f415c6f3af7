// The world's own fixed-step clock, for callers that hand it whole frame times.
#include <gtest/gtest.h>

#include <vector>

#include "engine/physics/StepClock.h"

namespace {

struct ClockCase {
    const char* name;
    std::vector<double> frames;  ///< s, handed in one after another
    std::vector<int> steps;      ///< steps run after each
    double interpolation;        ///< left in the accumulator at the end, as a fraction of a step
};

void PrintTo(const ClockCase& c, std::ostream* out) { *out << c.name; }

class StepClockTest : public ::testing::TestWithParam<ClockCase> {};

TEST_P(StepClockTest, FramesBecomeWholeBoundedSteps) {
    engine::StepClock clock(0.02, 5);
    std::vector<int> steps;
    for (double frame : GetParam().frames) steps.push_back(clock.Advance(frame));
    EXPECT_EQ(steps, GetParam().steps);
    EXPECT_NEAR(clock.Interpolation(), GetParam().interpolation, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(
    Frames, StepClockTest,
    ::testing::Values(ClockCase{"ExactMultiples", {0.06, 0.02, 0.04}, {3, 1, 2}, 0},
                      ClockCase{"HalfStepsAddUp", {0.01, 0.01, 0.01}, {0, 1, 0}, 0.5},
                      // A half-second stall runs five steps and forgets the rest but its fraction.
                      ClockCase{"StallIsCapped", {0.5, 0.02}, {5, 1}, 0},
                      ClockCase{"StallKeepsItsFraction", {0.505}, {5}, 0.25},
                      ClockCase{"NegativeTimeIsIgnored", {-1, 0.02}, {0, 1}, 0}),
    [](const ::testing::TestParamInfo<ClockCase>& info) { return std::string(info.param.name); });

}  // namespace
