// The option table a tween is started with: key texts mapped to values, as interface scripts
// write them ({"x", 0.9f}, {"time", 0.1f}, {"easetype", EaseType::spring}), plus typed setters
// for code that prefers them. Keys compare without regard to letter case.
#pragma once
#include <concepts>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "engine/tween/Easing.h"

namespace engine {

/// One value of an option table. Numbers are kept as float; a name of an ease curve stays text
/// until it is read as an ease.
class TweenOptionValue {
public:
    using Callback = std::function<void()>;
    using Storage = std::variant<float, bool, EaseType, std::string, Callback>;

    TweenOptionValue(float v) : value_(v) {}
    TweenOptionValue(double v) : value_(static_cast<float>(v)) {}
    TweenOptionValue(int v) : value_(static_cast<float>(v)) {}
    TweenOptionValue(bool v) : value_(v) {}
    TweenOptionValue(EaseType v) : value_(v) {}
    TweenOptionValue(const char* v) : value_(std::string(v)) {}
    TweenOptionValue(std::string v) : value_(std::move(v)) {}
    TweenOptionValue(Callback v) : value_(std::move(v)) {}
    /// Any other callable taking nothing, such as a lambda.
    template <typename F>
        requires std::invocable<F&> && (!std::same_as<std::decay_t<F>, Callback>) &&
                 (!std::convertible_to<F, std::string>)
    TweenOptionValue(F&& f) : value_(Callback(std::forward<F>(f))) {}

    const Storage& Get() const { return value_; }

private:
    Storage value_;
};

class TweenOptions {
public:
    TweenOptions() = default;
    TweenOptions(std::initializer_list<std::pair<std::string, TweenOptionValue>> entries);

    /// Sets a key, replacing an earlier value of the same key.
    TweenOptions& Set(const std::string& key, TweenOptionValue value);
    bool Has(const std::string& key) const;
    bool Empty() const { return entries_.empty(); }

    // Readers: empty when the key is absent; a value of the wrong kind logs a warning and reads
    // as absent, so a slip in scene data leaves the default in place instead of stopping the game.
    std::optional<float> Number(const std::string& key) const;
    std::optional<bool> Flag(const std::string& key) const;
    /// Accepts an EaseType or its name in any letter case.
    std::optional<EaseType> Ease(const std::string& key) const;
    TweenOptionValue::Callback Callback(const std::string& key) const;

    // Typed setters for the keys the tweens read.
    TweenOptions& X(float v) { return Set("x", v); }
    TweenOptions& Y(float v) { return Set("y", v); }
    TweenOptions& Z(float v) { return Set("z", v); }
    TweenOptions& Alpha(float v) { return Set("alpha", v); }
    TweenOptions& Time(float seconds) { return Set("time", seconds); }
    TweenOptions& Delay(float seconds) { return Set("delay", seconds); }
    TweenOptions& IsLocal(bool v) { return Set("islocal", v); }
    TweenOptions& EaseCurve(EaseType v) { return Set("easetype", v); }
    TweenOptions& IgnoreTimeScale(bool v) { return Set("IgnoreTimeScale", v); }
    TweenOptions& OnComplete(TweenOptionValue::Callback fn) { return Set("oncomplete", std::move(fn)); }

private:
    const TweenOptionValue* Find(const std::string& key) const;
    std::vector<std::pair<std::string, TweenOptionValue>> entries_;  // keys in lower case
};

}  // namespace engine
