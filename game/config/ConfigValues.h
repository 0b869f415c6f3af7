// Values of the remote configuration documents, read strictly and never through the locale:
// whole numbers are plain decimal digits (a leading '-' allowed), decimals may add a point and
// more digits. A value outside its range counts as malformed, like one that is not a number.
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace game::config {

std::optional<int> ParseWhole(const std::string& text, int min, int max);
std::optional<float> ParseDecimal(const std::string& text, double min, double max);
/// "5_10_15": every part a whole number in range; nothing when any part is not (an empty text
/// is one empty part, so it is malformed too).
std::optional<std::vector<int>> ParseWholeList(const std::string& text, int min, int max);
/// Splits at the first '_'; nothing when there is none.
std::optional<std::pair<std::string, std::string>> SplitPair(const std::string& text);

/// Sane ranges of the documents' values.
struct ConfigRange {
    static constexpr int maxLevel = 1000;
    static constexpr int maxCoins = 1'000'000;
    static constexpr int maxNetworkCode = 3;
    static constexpr int maxPageSwitch = 6;
    static constexpr int maxDelaySeconds = 24 * 60 * 60;
};

}  // namespace game::config
