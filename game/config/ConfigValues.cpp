/*
 * Checks the shape of a text first and converts it second, so that only plain numbers reach
 * from_chars. ParseWhole and ParseDecimal both pass through PlainNumber and then apply the
 * caller's inclusive range. ParseWholeList cuts its text at each '_' and hands the parts to
 * ParseWhole, while SplitPair only cuts and leaves its halves unchecked.
 */
#include "game/config/ConfigValues.h"

#include <charconv>

namespace game::config {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

/// '-'? digits ('.' digits)?; from_chars alone would also take "1e5", "inf" or hexadecimal.
bool PlainNumber(const std::string& text, bool allowPoint) {
    size_t i = text.size() > 0 && text[0] == '-' ? 1 : 0;
    size_t digits = 0;
    while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
    // Turns away "", "-" and ".5"; the fraction test below does the same for "5.".
    if (digits == 0) return false;
    if (i < text.size() && allowPoint && text[i] == '.') {
        size_t fraction = 0;
        ++i;
        while (i < text.size() && IsDigit(text[i])) ++i, ++fraction;
        if (fraction == 0) return false;
    }
    return i == text.size();
}

}  // namespace

std::optional<int> ParseWhole(const std::string& text, int min, int max) {
    if (!PlainNumber(text, false)) return std::nullopt;
    // Wider than int, so 3000000000 is read whole and fails the range test instead of wrapping; a
    // number too big even for this sets ec.
    long long value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < min || value > max) return std::nullopt;
    return static_cast<int>(value);
}

std::optional<float> ParseDecimal(const std::string& text, double min, double max) {
    if (!PlainNumber(text, true)) return std::nullopt;
    double value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
    if (ec != std::errc() || end != text.data() + text.size() || value < min || value > max) return std::nullopt;
    return static_cast<float>(value);
}

std::optional<std::vector<int>> ParseWholeList(const std::string& text, int min, int max) {
    std::vector<int> values;
    size_t start = 0;
    while (true) {
        size_t cut = text.find('_', start);
        // For the last part cut is npos, and substr stops at the end of the text. "5__10" or a
        // trailing '_' yields an empty part, which fails the whole list.
        std::optional<int> v = ParseWhole(text.substr(start, cut - start), min, max);
        if (!v) return std::nullopt;
        values.push_back(*v);
        if (cut == std::string::npos) return values;
        start = cut + 1;
    }
}

std::optional<std::pair<std::string, std::string>> SplitPair(const std::string& text) {
    size_t cut = text.find('_');
    if (cut == std::string::npos) return std::nullopt;
    // Later underscores stay in the second half: "3_20_30" gives "3" and "20_30". Either half may
    // be empty.
    return std::make_pair(text.substr(0, cut), text.substr(cut + 1));
}

}  // namespace game::config
