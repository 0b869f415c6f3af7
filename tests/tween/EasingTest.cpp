// Checks the easing curves' shapes: end points, bounds, overshoot, ease-in/out character and names.
#include "engine/tween/Easing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace engine {
namespace {

// Samples each easing curve over progress 0 to 1 and checks its shape rather than its exact
// formula, with a small table of worked values to pin individual curves. Two predicates sort the
// curves into overshooting, bouncing and the rest, and the shape tests use them to choose which
// rules apply. Most sampling goes through Unit(), which fixes the range to 0..1, while the end
// point and one-way tests also use other spans. The last tests cover turning names into curve
// types and back. This step count gives samples 0.001 apart.
constexpr int kSteps = 1000;

struct Span {
    float start;
    float end;
};
// A plain range, one that crosses zero and one that runs downwards, so a curve that ignores
// `start` or assumes end > start fails.
const std::vector<Span> kSpans = {{0.0f, 1.0f}, {-3.0f, 5.0f}, {10.0f, 2.0f}};

// A curve missing from this list and from Bounces() is held to the one-way rules, so a new curve
// that leaves its range has to be added here.
bool Overshoots(EaseType type) {
    switch (type) {
        case EaseType::spring:
        case EaseType::easeInBack:
        case EaseType::easeOutBack:
        case EaseType::easeInOutBack:
        case EaseType::easeInElastic:
        case EaseType::easeOutElastic:
        case EaseType::easeInOutElastic:
        case EaseType::punch: return true;
        default: return false;
    }
}

bool Bounces(EaseType type) {
    return type == EaseType::easeInBounce || type == EaseType::easeOutBounce || type == EaseType::easeInOutBounce;
}

float Unit(EaseType type, float t) { return Ease(type, 0.0f, 1.0f, t); }

TEST(EasingTest, EveryCurveStartsAtStartAndEndsAtEndButPunchReturnsToStart) {
    for (EaseType type : kAllEaseTypes) {
        for (const Span& span : kSpans) {
            SCOPED_TRACE(std::string(EaseTypeName(type)) + " " + std::to_string(span.start) + ".." + std::to_string(span.end));
            EXPECT_FLOAT_EQ(Ease(type, span.start, span.end, 0.0f), span.start);
            // Punch is a shake around the start, so at full progress it is back where it began.
            float expectedEnd = type == EaseType::punch ? span.start : span.end;
            EXPECT_NEAR(Ease(type, span.start, span.end, 1.0f), expectedEnd, 1e-5f);
            // Progress outside 0..1 is clamped rather than extrapolated.
            EXPECT_FLOAT_EQ(Ease(type, span.start, span.end, -0.5f), Ease(type, span.start, span.end, 0.0f));
            EXPECT_FLOAT_EQ(Ease(type, span.start, span.end, 1.5f), Ease(type, span.start, span.end, 1.0f));
        }
    }
}

TEST(EasingTest, EveryCurveIsContinuous) {
    // A wrong constant in a piecewise curve (bounce hops, in-out halves) shows up as a jump that
    // stays however finely the curve is sampled. The steps are fine enough that the steepest
    // honest stretches (the circular curves' vertical ends, punch's first jolt) stay well below.
    constexpr int fineSteps = 16 * kSteps;
    for (EaseType type : kAllEaseTypes) {
        SCOPED_TRACE(EaseTypeName(type));
        float previous = Unit(type, 0.0f);
        float largestJump = 0.0f;
        for (int i = 1; i <= fineSteps; ++i) {
            float value = Unit(type, static_cast<float>(i) / fineSteps);
            largestJump = std::max(largestJump, std::abs(value - previous));
            previous = value;
        }
        // The limit depends on the step count. The circular ease-in, 1 - sqrt(1 - t*t), covers
        // about sqrt(2/16000) = 0.011 in its last step, just under 0.015; with only 1000 steps it
        // would cover about 0.045 and fail.
        EXPECT_LT(largestJump, 0.015f);
    }
}

TEST(EasingTest, MonotonicCurvesMoveOneWayAndStayWithinTheRange) {
    for (EaseType type : kAllEaseTypes) {
        if (Overshoots(type) || Bounces(type)) continue;
        for (const Span& span : kSpans) {
            SCOPED_TRACE(std::string(EaseTypeName(type)) + " " + std::to_string(span.start) + ".." + std::to_string(span.end));
            // Multiplying by the direction lets one comparison serve rising and falling spans:
            // going from 10 to 9 on the 10..2 span gives (9 - 10) * -1 = 1, which counts as
            // forward.
            float direction = span.end > span.start ? 1.0f : -1.0f;
            float low = std::min(span.start, span.end);
            float high = std::max(span.start, span.end);
            float previous = span.start;
            for (int i = 1; i <= kSteps; ++i) {
                float value = Ease(type, span.start, span.end, static_cast<float>(i) / kSteps);
                // The small allowance absorbs float rounding on flat stretches. ASSERT ends the
                // test at the first bad step instead of reporting up to a thousand of them.
                ASSERT_GE((value - previous) * direction, -1e-5f) << "at step " << i;
                ASSERT_GE(value, low - 1e-5f);
                ASSERT_LE(value, high + 1e-5f);
                previous = value;
            }
        }
    }
}

TEST(EasingTest, BounceCurvesStayWithinTheRangeButTurnBack) {
    for (EaseType type : kAllEaseTypes) {
        if (!Bounces(type)) continue;
        SCOPED_TRACE(EaseTypeName(type));
        int turns = 0;
        float previous = Unit(type, 0.0f);
        float previousStep = 0.0f;
        for (int i = 1; i <= kSteps; ++i) {
            float value = Unit(type, static_cast<float>(i) / kSteps);
            EXPECT_GE(value, -1e-5f);
            EXPECT_LE(value, 1.0f + 1e-5f);
            float step = value - previous;
            // Opposite signs make the product negative, which marks a reversal. The first step
            // never counts, because previousStep starts at 0.
            if (step * previousStep < 0.0f) ++turns;
            // Flat steps keep the last real direction. Steps of +0.002, 0, -0.001 therefore count
            // as one turn; storing the 0 would lose it.
            if (step != 0.0f) previousStep = step;
            previous = value;
        }
        // Each dip between two touches of the end gives two turns. easeOutBounce reaches 1 at t =
        // 1/2.75, turns down to 0.75 at 1.5/2.75, then turns up again.
        EXPECT_GE(turns, 4);
    }
}

// Which ends of the 0..1 range a curve must pass. Punch has no row because it does not finish at
// the end; it has its own test.
struct OvershootCase {
    EaseType type;
    bool belowStart;
    bool aboveEnd;
};

TEST(EasingTest, BackElasticAndSpringOvershootTheRange) {
    const std::vector<OvershootCase> cases = {
        {EaseType::easeInBack, true, false},     {EaseType::easeOutBack, false, true},
        {EaseType::easeInOutBack, true, true},   {EaseType::easeInElastic, true, false},
        {EaseType::easeOutElastic, false, true}, {EaseType::easeInOutElastic, true, true},
        {EaseType::spring, false, true},
    };
    for (const OvershootCase& c : cases) {
        SCOPED_TRACE(EaseTypeName(c.type));
        float lowest = 0.0f;
        float highest = 0.0f;
        for (int i = 0; i <= kSteps; ++i) {
            float value = Unit(c.type, static_cast<float>(i) / kSteps);
            lowest = std::min(lowest, value);
            highest = std::max(highest, value);
        }
        // Comparing for equality checks both ways: a curve marked false fails if it passes that
        // end by more than 0.01, just as one marked true fails if it does not.
        EXPECT_EQ(lowest < -0.01f, c.belowStart) << "lowest " << lowest;
        EXPECT_EQ(highest > 1.01f, c.aboveEnd) << "highest " << highest;
        // Overshoot is a flourish, not a second trip.
        EXPECT_GT(lowest, -0.5f);
        EXPECT_LT(highest, 1.5f);
    }
}

TEST(EasingTest, SpringSettlesOnTheEnd) {
    float highest = 0.0f;
    for (int i = 0; i <= kSteps; ++i) highest = std::max(highest, Unit(EaseType::spring, static_cast<float>(i) / kSteps));
    // Shows that the spring really passes the end, so the settling check below is not met by a
    // curve that merely creeps up to it.
    EXPECT_GT(highest, 1.02f);
    // Late in the motion the spring is close to rest, with no more visible swings.
    for (float t = 0.9f; t <= 1.0f; t += 0.01f) EXPECT_NEAR(Unit(EaseType::spring, t), 1.0f, 0.05f) << "t " << t;
}

TEST(EasingTest, PunchJoltsTowardsTheEndAndShakesBack) {
    float highest = 0.0f;
    float lowest = 0.0f;
    for (int i = 0; i <= kSteps; ++i) {
        float value = Unit(EaseType::punch, static_cast<float>(i) / kSteps);
        highest = std::max(highest, value);
        lowest = std::min(lowest, value);
    }
    EXPECT_GT(highest, 0.8f);
    EXPECT_LT(highest, 1.3f);
    EXPECT_LT(lowest, -0.1f);  // the shake swings past start too
    // The jolt comes early: past half way after 5% of the time, and almost still again by 97%.
    EXPECT_GT(Unit(EaseType::punch, 0.05f), 0.5f);
    EXPECT_NEAR(Unit(EaseType::punch, 0.97f), 0.0f, 0.02f);
}

TEST(EasingTest, EaseInLagsBehindLinearAndEaseOutRunsAhead) {
    for (EaseType type : kAllEaseTypes) {
        std::string name = EaseTypeName(type);
        SCOPED_TRACE(name);
        // rfind(prefix, 0) == 0 means "starts with". "easeInOutQuad" also starts with "easeIn", so
        // the in-out names must be ruled out here. Names with none of these prefixes, such as
        // linear and spring, go unchecked in this test.
        bool in = name.rfind("easeIn", 0) == 0 && name.rfind("easeInOut", 0) != 0;
        bool out = name.rfind("easeOut", 0) == 0;
        bool inOut = name.rfind("easeInOut", 0) == 0;
        if (in) {
            EXPECT_LT(Unit(type, 0.25f), 0.25f);
            EXPECT_LT(Unit(type, 0.75f), 0.75f);
        }
        if (out) {
            EXPECT_GT(Unit(type, 0.25f), 0.25f);
            EXPECT_GT(Unit(type, 0.75f), 0.75f);
        }
        if (inOut) {
            // Slow at both ends and symmetric about the middle.
            EXPECT_LT(Unit(type, 0.1f), 0.1f);
            EXPECT_NEAR(Unit(type, 0.5f), 0.5f, 1e-5f);
            // Point symmetry about (0.5, 0.5): easeInOutQuad gives 0.125 at 0.25, so it must give
            // 0.875 at 0.75.
            for (float t : {0.1f, 0.2f, 0.3f, 0.4f}) EXPECT_NEAR(Unit(type, t) + Unit(type, 1.0f - t), 1.0f, 1e-5f);
        }
    }
}

// Expected output of Unit() at one progress value. For example, easeInOutCubic at 0.75 is 1 - 4 *
// 0.25^3 = 0.9375.
struct ReferenceValue {
    EaseType type;
    float t;
    float value;
};

TEST(EasingTest, CurvesMatchHandWorkedValues) {
    // Worked out by hand from each curve's definition, to catch one curve wired to another's formula.
    const std::vector<ReferenceValue> cases = {
        {EaseType::linear, 0.3f, 0.3f},
        {EaseType::easeInQuad, 0.5f, 0.25f},
        {EaseType::easeOutQuad, 0.5f, 0.75f},
        {EaseType::easeInOutQuad, 0.25f, 0.125f},
        {EaseType::easeInCubic, 0.5f, 0.125f},
        {EaseType::easeOutCubic, 0.5f, 0.875f},
        {EaseType::easeInOutCubic, 0.75f, 0.9375f},
        {EaseType::easeInQuart, 0.5f, 0.0625f},
        {EaseType::easeOutQuart, 0.5f, 0.9375f},
        {EaseType::easeInQuint, 0.5f, 0.03125f},
        {EaseType::easeOutQuint, 0.5f, 0.96875f},
        {EaseType::easeInSine, 0.5f, 0.29289f},
        {EaseType::easeOutSine, 0.5f, 0.70711f},
        {EaseType::easeInExpo, 0.5f, 0.03125f},
        {EaseType::easeOutExpo, 0.5f, 0.96875f},
        {EaseType::easeInCirc, 0.5f, 0.13397f},
        {EaseType::easeOutCirc, 0.5f, 0.86603f},
        {EaseType::easeInBack, 0.5f, -0.08770f},
        {EaseType::easeOutBounce, 1.0f / 2.75f, 1.0f},
        {EaseType::easeOutBounce, 1.5f / 2.75f, 0.75f},
        {EaseType::easeInBounce, 1.0f - 1.0f / 2.75f, 0.0f},
    };
    for (const ReferenceValue& c : cases) {
        // The tolerance leaves room for table entries rounded to five decimals, such as 0.29289
        // for 1 - cos(45 degrees).
        EXPECT_NEAR(Unit(c.type, c.t), c.value, 1e-4f) << EaseTypeName(c.type) << " at " << c.t;
    }
}

TEST(EasingTest, NamesRoundTripInAnyCase) {
    std::set<std::string> seen;
    for (EaseType type : kAllEaseTypes) {
        std::string name = EaseTypeName(type);
        // Two curves sharing a name could not both survive the round trip, and this reports the
        // clash by name.
        EXPECT_TRUE(seen.insert(name).second) << "duplicate name " << name;
        std::string upper = name;
        // Taking unsigned char matters because toupper is undefined for negative values other than
        // EOF.
        std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        for (const std::string& spelling : {name, upper}) {
            // Starts from a curve other than the expected one, so a parser that returns true
            // without writing its result is caught.
            EaseType parsed = type == EaseType::linear ? EaseType::punch : EaseType::linear;
            ASSERT_TRUE(ParseEaseType(spelling, parsed)) << spelling;
            EXPECT_EQ(parsed, type) << spelling;
        }
    }
    // The round trip would accept any consistent spelling; this pins the exact letters and case of
    // one name.
    EXPECT_STREQ(EaseTypeName(EaseType::easeInOutElastic), "easeInOutElastic");
}

TEST(EasingTest, UnknownNamesAreRejectedAndLeaveTheOutputAlone) {
    // Near misses: a longer name, a bare prefix, stray spaces, underscores and a family name
    // without its prefix. Matching must cover the whole string, with only case ignored.
    for (const std::string name : {"", "easeInQuadratic", "easeIn", "linear ", " linear", "ease_in_quad", "bounce"}) {
        EaseType parsed = EaseType::easeOutBack;
        EXPECT_FALSE(ParseEaseType(name, parsed)) << "'" << name << "'";
        EXPECT_EQ(parsed, EaseType::easeOutBack);
    }
}

}  // namespace
}  // namespace engine
