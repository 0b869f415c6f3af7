/*
 * Keeps best times as whole milliseconds and turns them into text. Offer goes through Get, so a
 * stored value that Get rejects counts as no best and the next accepted finish replaces it.
 */
#include "game/aids/BestTimes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/Prefs.h"

namespace game {

std::string BestTimes::Key(int level, int truck) {
    return "BestTime_Level" + std::to_string(level) + "_Truck" + std::to_string(truck);
}

std::optional<float> BestTimes::Get(int level, int truck) {
    std::string key = Key(level, truck);
    if (!engine::Prefs::HasKey(key)) return std::nullopt;
    int ms = engine::Prefs::GetInt(key);
    // A value no finish can give (edited or damaged) counts as none, so a real finish replaces it.
    if (ms <= 0) return std::nullopt;
    return ms / 1000.0f;
}

bool BestTimes::Offer(int level, int truck, float seconds) {
    // Written as a negation so that NaN, which fails each comparison, is refused too.
    if (!(seconds > 0) || seconds > 24 * 3600) return false;
    int ms = static_cast<int>(std::lround(seconds * 1000));
    std::optional<float> best = Get(level, truck);
    if (best && static_cast<int>(std::lround(*best * 1000)) <= ms) return false;
    engine::Prefs::SetInt(Key(level, truck), ms);
    return true;
}

std::string BestTimes::Format(float seconds) {
    // Rounds to tenths before splitting, so 59.96 s becomes 600 tenths and reads "1:00.0", not
    // "0:60.0".
    long tenths = std::lround(std::max(0.0f, seconds) * 10);
    char text[32];
    std::snprintf(text, sizeof text, "%ld:%02ld.%ld", tenths / 600, tenths / 10 % 60, tenths % 10);
    return text;
}

}  // namespace game
