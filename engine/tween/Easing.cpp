// Easing curve formulas. Each works on a unit progress u in [0, 1] and is scaled to start..end.
#include "engine/tween/Easing.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace engine {
namespace {

constexpr float kPi = 3.14159265358979f;
// Overshoot of the back curves: about 10% past the end, the usual amount for UI motion.
constexpr float kBackOvershoot = 1.70158f;

float OutBounce(float u) {
    // Four parabolic hops of shrinking height; 7.5625 = 2.75^2 makes the first one reach 1 at u = 1/2.75.
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    if (u < 1.0f / d) return n * u * u;
    if (u < 2.0f / d) {
        // Shifts u so that 0 is the middle of this hop. At the seam u = 1/d the offset is -0.5/d,
        // and 0.25 + 0.75 gives 1, meeting the first hop.
        u -= 1.5f / d;
        return n * u * u + 0.75f;
    }
    if (u < 2.5f / d) {
        // The same join at u = 2/d: the offset is -0.25/d, and 0.0625 + 0.9375 gives 1.
        u -= 2.25f / d;
        return n * u * u + 0.9375f;
    }
    u -= 2.625f / d;
    // Starts and ends at 1, since the offset is 0.125/d either way and 0.015625 + 0.984375 makes
    // 1. Changing n, d or one of the added heights alone would open a jump between hops.
    return n * u * u + 0.984375f;
}

// The bounce played backwards and upside down, so the small hops come first.
float InBounce(float u) { return 1.0f - OutBounce(1.0f - u); }

float InElastic(float u) {
    // The formula is not quite 0 here, about -0.0005, so the start is returned directly.
    if (u <= 0.0f) return 0.0f;
    if (u >= 1.0f) return 1.0f;
    constexpr float period = 0.3f;
    // The power doubles with every tenth of progress, and the sine completes a cycle every 0.3.
    // The quarter-period shift puts the sine at -1 when u is 1, so the curve arrives at exactly
    // the full height.
    return -std::pow(2.0f, 10.0f * (u - 1.0f)) * std::sin((u - 1.0f - period / 4.0f) * (2.0f * kPi) / period);
}

float OutElastic(float u) { return 1.0f - InElastic(1.0f - u); }

float InOut(float (*in)(float), float u) {
    // Runs the given curve at double speed and half height, then its mirror image. With InQuad,
    // 0.25 gives 0.125 and 0.75 gives 0.875. The halves meet at 0.5 because each curve passed in
    // reaches 1 at 1.
    return u < 0.5f ? 0.5f * in(2.0f * u) : 1.0f - 0.5f * in(2.0f - 2.0f * u);
}

float InQuad(float u) { return u * u; }
float InCubic(float u) { return u * u * u; }
float InQuart(float u) { return u * u * u * u; }
float InQuint(float u) { return u * u * u * u * u; }
float InSine(float u) { return 1.0f - std::cos(u * kPi / 2.0f); }
// The power alone would start at 2^-10, about 0.001, rather than 0.
float InExpo(float u) { return u <= 0.0f ? 0.0f : (u >= 1.0f ? 1.0f : std::pow(2.0f, 10.0f * (u - 1.0f))); }
// The max keeps the square root away from a negative argument.
float InCirc(float u) { return 1.0f - std::sqrt(std::max(0.0f, 1.0f - u * u)); }
// Negative until u passes about 0.63 (1.70158 / 2.70158), so the motion first pulls back behind
// the start.
float InBack(float u) { return u * u * ((kBackOvershoot + 1.0f) * u - kBackOvershoot); }

// Turns an ease-in into an ease-out by mirroring both time and value: InQuad at 0.25 becomes 1 -
// 0.5625 = 0.4375.
float Out(float (*in)(float), float u) { return 1.0f - in(1.0f - u); }

float Spring(float u) {
    // A damped spring: a sine whose frequency rises as it decays, riding on the straight line,
    // so it overshoots the end and settles on it.
    float wave = std::sin(u * kPi * (0.2f + 2.5f * u * u * u)) * std::pow(1.0f - u, 2.2f) + u;
    // The gain falls from 2.2 at the start to 1 at the end, where the sine has decayed to nothing
    // and the result is exactly 1. Progress above 1 would give the power above a negative base, so
    // this relies on the clamp in Ease.
    return wave * (1.0f + 1.2f * (1.0f - u));
}

float Punch(float u) {
    // Three decaying shakes; (1 - u) pins the curve back on start at the end. 1.6 makes the first
    // jolt reach about the full distance.
    if (u <= 0.0f || u >= 1.0f) return 0.0f;
    // The sine makes three full cycles and changes sign, so the value swings to both sides of the
    // start. Near u = 1/12 it peaks at about 1.6 * 0.917 * 0.717 = 1.05.
    return 1.6f * std::sin(u * 6.0f * kPi) * (1.0f - u) * std::exp(-4.0f * u);
}

float Unit(EaseType type, float u) {
    // A new curve needs a case here and in EaseTypeName, and an entry in kAllEaseTypes. Without a
    // case here it moves linearly.
    switch (type) {
        case EaseType::linear: return u;
        case EaseType::spring: return Spring(u);
        case EaseType::easeInQuad: return InQuad(u);
        case EaseType::easeOutQuad: return Out(InQuad, u);
        case EaseType::easeInOutQuad: return InOut(InQuad, u);
        case EaseType::easeInCubic: return InCubic(u);
        case EaseType::easeOutCubic: return Out(InCubic, u);
        case EaseType::easeInOutCubic: return InOut(InCubic, u);
        case EaseType::easeInQuart: return InQuart(u);
        case EaseType::easeOutQuart: return Out(InQuart, u);
        case EaseType::easeInOutQuart: return InOut(InQuart, u);
        case EaseType::easeInQuint: return InQuint(u);
        case EaseType::easeOutQuint: return Out(InQuint, u);
        case EaseType::easeInOutQuint: return InOut(InQuint, u);
        case EaseType::easeInSine: return InSine(u);
        case EaseType::easeOutSine: return Out(InSine, u);
        case EaseType::easeInOutSine: return InOut(InSine, u);
        case EaseType::easeInExpo: return InExpo(u);
        case EaseType::easeOutExpo: return Out(InExpo, u);
        case EaseType::easeInOutExpo: return InOut(InExpo, u);
        case EaseType::easeInCirc: return InCirc(u);
        case EaseType::easeOutCirc: return Out(InCirc, u);
        case EaseType::easeInOutCirc: return InOut(InCirc, u);
        case EaseType::easeInBack: return InBack(u);
        case EaseType::easeOutBack: return Out(InBack, u);
        case EaseType::easeInOutBack: return InOut(InBack, u);
        case EaseType::easeInBounce: return InBounce(u);
        case EaseType::easeOutBounce: return OutBounce(u);
        case EaseType::easeInOutBounce: return InOut(InBounce, u);
        case EaseType::easeInElastic: return InElastic(u);
        case EaseType::easeOutElastic: return OutElastic(u);
        case EaseType::easeInOutElastic: return InOut(InElastic, u);
        case EaseType::punch: return Punch(u);
    }
    return u;
}

bool SameIgnoringCase(const std::string& a, const char* b) {
    std::size_t i = 0;
    for (; i < a.size() && b[i] != '\0'; ++i) {
        // The casts are needed because tolower is undefined for negative char values.
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    }
    // Both texts must end together, so "easeIn" does not match "easeInQuad".
    return i == a.size() && b[i] == '\0';
}

}  // namespace

float Ease(EaseType type, float start, float end, float t) {
    float u = std::clamp(t, 0.0f, 1.0f);
    // Exact end points regardless of rounding inside the formulas: tweens snap to these.
    if (type != EaseType::punch) {
        if (u <= 0.0f) return start;
        if (u >= 1.0f) return end;
    }
    // Punch skips the snapping above because its value at the end is start, not end. Back, elastic
    // and spring curves can carry the result outside start..end. From 10 to 20, easeOutQuad at 0.5
    // gives 0.75 and so 17.5.
    return start + (end - start) * Unit(type, u);
}

const char* EaseTypeName(EaseType type) {
    switch (type) {
        case EaseType::linear: return "linear";
        case EaseType::spring: return "spring";
        case EaseType::easeInQuad: return "easeInQuad";
        case EaseType::easeOutQuad: return "easeOutQuad";
        case EaseType::easeInOutQuad: return "easeInOutQuad";
        case EaseType::easeInCubic: return "easeInCubic";
        case EaseType::easeOutCubic: return "easeOutCubic";
        case EaseType::easeInOutCubic: return "easeInOutCubic";
        case EaseType::easeInQuart: return "easeInQuart";
        case EaseType::easeOutQuart: return "easeOutQuart";
        case EaseType::easeInOutQuart: return "easeInOutQuart";
        case EaseType::easeInQuint: return "easeInQuint";
        case EaseType::easeOutQuint: return "easeOutQuint";
        case EaseType::easeInOutQuint: return "easeInOutQuint";
        case EaseType::easeInSine: return "easeInSine";
        case EaseType::easeOutSine: return "easeOutSine";
        case EaseType::easeInOutSine: return "easeInOutSine";
        case EaseType::easeInExpo: return "easeInExpo";
        case EaseType::easeOutExpo: return "easeOutExpo";
        case EaseType::easeInOutExpo: return "easeInOutExpo";
        case EaseType::easeInCirc: return "easeInCirc";
        case EaseType::easeOutCirc: return "easeOutCirc";
        case EaseType::easeInOutCirc: return "easeInOutCirc";
        case EaseType::easeInBack: return "easeInBack";
        case EaseType::easeOutBack: return "easeOutBack";
        case EaseType::easeInOutBack: return "easeInOutBack";
        case EaseType::easeInBounce: return "easeInBounce";
        case EaseType::easeOutBounce: return "easeOutBounce";
        case EaseType::easeInOutBounce: return "easeInOutBounce";
        case EaseType::easeInElastic: return "easeInElastic";
        case EaseType::easeOutElastic: return "easeOutElastic";
        case EaseType::easeInOutElastic: return "easeInOutElastic";
        case EaseType::punch: return "punch";
    }
    // Reached only by a value with no case above; it matches the linear fallback in Unit. The
    // names returned are string literals, so callers need not free or copy them.
    return "linear";
}

bool ParseEaseType(const std::string& name, EaseType& out) {
    // Compares against the names EaseTypeName returns, so reading and writing share one spelling.
    // A curve absent from kAllEaseTypes cannot be found by name.
    for (EaseType type : kAllEaseTypes) {
        if (SameIgnoringCase(name, EaseTypeName(type))) {
            out = type;
            return true;
        }
    }
    return false;
}

}  // namespace engine
