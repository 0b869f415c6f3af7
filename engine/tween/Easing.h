// Named easing curves for tweens and scripted motion; game data refers to them by name.
#pragma once
#include <array>
#include <string>

namespace engine {

/// The names are lower camel case because level and UI data spell them that way.
enum class EaseType {
    linear,
    spring,
    easeInQuad,
    easeOutQuad,
    easeInOutQuad,
    easeInCubic,
    easeOutCubic,
    easeInOutCubic,
    easeInQuart,
    easeOutQuart,
    easeInOutQuart,
    easeInQuint,
    easeOutQuint,
    easeInOutQuint,
    easeInSine,
    easeOutSine,
    easeInOutSine,
    easeInExpo,
    easeOutExpo,
    easeInOutExpo,
    easeInCirc,
    easeOutCirc,
    easeInOutCirc,
    easeInBack,
    easeOutBack,
    easeInOutBack,
    easeInBounce,
    easeOutBounce,
    easeInOutBounce,
    easeInElastic,
    easeOutElastic,
    easeInOutElastic,
    punch,
};

/// Every curve, in declaration order, for editors and data validation.
inline constexpr std::array<EaseType, 33> kAllEaseTypes = {
    EaseType::linear,         EaseType::spring,         EaseType::easeInQuad,     EaseType::easeOutQuad,
    EaseType::easeInOutQuad,  EaseType::easeInCubic,    EaseType::easeOutCubic,   EaseType::easeInOutCubic,
    EaseType::easeInQuart,    EaseType::easeOutQuart,   EaseType::easeInOutQuart, EaseType::easeInQuint,
    EaseType::easeOutQuint,   EaseType::easeInOutQuint, EaseType::easeInSine,     EaseType::easeOutSine,
    EaseType::easeInOutSine,  EaseType::easeInExpo,     EaseType::easeOutExpo,    EaseType::easeInOutExpo,
    EaseType::easeInCirc,     EaseType::easeOutCirc,    EaseType::easeInOutCirc,  EaseType::easeInBack,
    EaseType::easeOutBack,    EaseType::easeInOutBack,  EaseType::easeInBounce,   EaseType::easeOutBounce,
    EaseType::easeInOutBounce, EaseType::easeInElastic, EaseType::easeOutElastic, EaseType::easeInOutElastic,
    EaseType::punch,
};

/// Value of the curve between start and end at t in [0, 1] (t outside is clamped).
/// Every curve gives start at t = 0 and end at t = 1, except punch, which jolts towards end
/// and shakes back to start.
float Ease(EaseType type, float start, float end, float t);

/// Accepts the enum's names in any letter case; leaves out untouched when the name is unknown.
bool ParseEaseType(const std::string& name, EaseType& out);

const char* EaseTypeName(EaseType type);

}  // namespace engine
