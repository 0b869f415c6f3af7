// The best time of each level with each truck, in the player's store: "BestTime_Level<N>_Truck<T>",
// whole milliseconds. Only a faster finish writes it.
#pragma once
#include <optional>
#include <string>

namespace game {

class BestTimes {
public:
    static std::string Key(int level, int truck);
    /// s, or none before the first finish.
    static std::optional<float> Get(int level, int truck);
    /// Stores `seconds` when it beats the stored best (or there is none); true when it did.
    static bool Offer(int level, int truck, float seconds);
    /// "1:05.3": minutes, seconds and tenths.
    static std::string Format(float seconds);
};

}  // namespace game
