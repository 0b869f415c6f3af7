/*
 * Stores tween options as a list of lower-cased keys with variant values and reads them back by
 * type. Set and Find both fold the key through Lower, so writers and readers agree whatever case
 * they use. Each typed reader looks up the key, tests which kind the value holds, and returns an
 * empty result if that fails.
 */
#include "engine/tween/TweenOptions.h"

#include <algorithm>
#include <cctype>

#include "engine/core/Log.h"

namespace engine {

namespace {
std::string Lower(const std::string& key) {
    std::string out = key;
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

void WrongKind(const std::string& key, const char* wanted) {
    Log::Warning(Str("Tween option \"", key, "\" should be ", wanted, "; ignored"));
}
}  // namespace

TweenOptions::TweenOptions(std::initializer_list<std::pair<std::string, TweenOptionValue>> entries) {
    // Goes through Set, so a key repeated in the list keeps its last value.
    for (const auto& [key, value] : entries) Set(key, value);
}

TweenOptions& TweenOptions::Set(const std::string& key, TweenOptionValue value) {
    std::string lower = Lower(key);
    for (auto& entry : entries_)
        if (entry.first == lower) {
            entry.second = std::move(value);
            return *this;
        }
    entries_.emplace_back(std::move(lower), std::move(value));
    return *this;
}

// The pointer leads into entries_, so a later Set may invalidate it; the readers copy the value
// out at once.
const TweenOptionValue* TweenOptions::Find(const std::string& key) const {
    std::string lower = Lower(key);
    for (const auto& entry : entries_)
        if (entry.first == lower) return &entry.second;
    return nullptr;
}

bool TweenOptions::Has(const std::string& key) const { return Find(key) != nullptr; }

std::optional<float> TweenOptions::Number(const std::string& key) const {
    const TweenOptionValue* v = Find(key);
    if (!v) return std::nullopt;
    // Kinds are not converted: a bool read as a number warns. Integers and doubles pass because
    // they were stored as float.
    if (const float* f = std::get_if<float>(&v->Get())) return *f;
    WrongKind(key, "a number");
    return std::nullopt;
}

std::optional<bool> TweenOptions::Flag(const std::string& key) const {
    const TweenOptionValue* v = Find(key);
    if (!v) return std::nullopt;
    if (const bool* b = std::get_if<bool>(&v->Get())) return *b;
    WrongKind(key, "true or false");
    return std::nullopt;
}

std::optional<EaseType> TweenOptions::Ease(const std::string& key) const {
    const TweenOptionValue* v = Find(key);
    if (!v) return std::nullopt;
    if (const EaseType* e = std::get_if<EaseType>(&v->Get())) return *e;
    if (const std::string* name = std::get_if<std::string>(&v->Get())) {
        EaseType parsed = EaseType::linear;
        // A curve name is checked only here, so a misspelling shows up when read, not when set.
        if (ParseEaseType(*name, parsed)) return parsed;
        Log::Warning(Str("Tween option \"", key, "\": no ease curve named \"", *name, "\"; using the default"));
        return std::nullopt;
    }
    WrongKind(key, "an ease curve");
    return std::nullopt;
}

TweenOptionValue::Callback TweenOptions::Callback(const std::string& key) const {
    const TweenOptionValue* v = Find(key);
    // Calling an empty std::function throws, so callers must test the result first.
    if (!v) return {};
    if (const auto* fn = std::get_if<TweenOptionValue::Callback>(&v->Get())) return *fn;
    WrongKind(key, "a function");
    return {};
}

}  // namespace engine
