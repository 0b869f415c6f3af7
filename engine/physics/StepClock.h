// Fixed-step accumulator: turns frame times into a bounded number of equal simulation steps.
#pragma once

namespace engine {

class StepClock {
public:
    StepClock(double fixedStep, int maxSubSteps);

    /// Adds dt (s) and returns how many fixed steps to run now, at most MaxSubSteps();
    /// whole steps beyond that are dropped so a stall is not replayed later.
    int Advance(double dt);
    /// Fraction (0..1) of a fixed step left in the accumulator.
    double Interpolation() const;

    double FixedStep() const { return fixedStep; }
    void SetFixedStep(double seconds);
    int MaxSubSteps() const { return maxSubSteps; }
    void SetMaxSubSteps(int steps);

private:
    double fixedStep;        ///< s
    int maxSubSteps;
    double accumulator = 0;  ///< s
};

}  // namespace engine
