// Fixed-step accumulator with a cap on catch-up steps.
#include "engine/physics/StepClock.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// Frame times such as 0.06 s are not exact multiples of 0.02 s in binary; this keeps them whole.
constexpr double slack = 1e-9;
constexpr double smallestStep = 1e-4;
}  // namespace

StepClock::StepClock(double step, int maxSteps) : fixedStep(std::max(step, smallestStep)), maxSubSteps(std::max(maxSteps, 1)) {}

int StepClock::Advance(double dt) {
    if (dt > 0.0) {
        accumulator += dt;
    }
    int steps = 0;
    while (accumulator + slack >= fixedStep && steps < maxSubSteps) {
        accumulator -= fixedStep;
        ++steps;
    }
    if (accumulator + slack >= fixedStep) {
        accumulator = std::fmod(accumulator, fixedStep);
        if (accumulator + slack >= fixedStep) {
            accumulator = 0.0;
        }
    }
    accumulator = std::max(accumulator, 0.0);
    return steps;
}

double StepClock::Interpolation() const { return std::clamp(accumulator / fixedStep, 0.0, 1.0); }

void StepClock::SetFixedStep(double seconds) { fixedStep = std::max(seconds, smallestStep); }

void StepClock::SetMaxSubSteps(int steps) { maxSubSteps = std::max(steps, 1); }

}  // namespace engine
