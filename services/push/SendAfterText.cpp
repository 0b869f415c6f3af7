/*
 * Turns a UTC time into a fixed English text and back. Formatting breaks the time down and looks
 * the names up by index. Parsing carries one position through the text from left to right, each
 * matcher moving it only past what it accepted, and then checks the fields as a calendar date.
 * Both directions share the same two name tables, so their spelling stays in step.
 */
#include "services/push/SendAfterText.h"

#include <array>
#include <chrono>
#include <cstdio>

namespace services::push {

namespace {

// Sunday comes first because tm_wday and weekday::c_encoding both count from Sunday as 0.
constexpr std::array<const char*, 7> weekdays{"Sunday", "Monday", "Tuesday", "Wednesday",
                                              "Thursday", "Friday", "Saturday"};
constexpr std::array<const char*, 12> months{"January", "February", "March",     "April",   "May",      "June",
                                             "July",    "August",   "September", "October", "November", "December"};

// Reads exactly `count` decimal digits at `pos`.
bool Digits(const std::string& text, size_t& pos, int count, int& out) {
    if (pos + count > text.size()) return false;
    out = 0;
    for (int i = 0; i < count; ++i) {
        char c = text[pos + i];
        if (c < '0' || c > '9') return false;
        out = out * 10 + (c - '0');
    }
    pos += count;
    return true;
}

bool Literal(const std::string& text, size_t& pos, const std::string& word) {
    // compare throws when pos is past the end, but pos only moves over matched text; at the very
    // end a non-empty word simply fails to match.
    if (text.compare(pos, word.size(), word) != 0) return false;
    pos += word.size();
    return true;
}

template <size_t N>
int Name(const std::string& text, size_t& pos, const std::array<const char*, N>& names) {
    // No name in either table begins another, so the first match is the only possible one.
    for (size_t i = 0; i < N; ++i)
        if (Literal(text, pos, names[i])) return static_cast<int>(i);
    return -1;
}

}  // namespace

std::string FormatSendAfter(std::time_t utc) {
    std::tm t{};
    gmtime_r(&utc, &t);
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%s, %02d %s %04d %02d:%02d:%02d", weekdays[t.tm_wday], t.tm_mday,
                  months[t.tm_mon], t.tm_year + 1900, t.tm_hour, t.tm_min, t.tm_sec);
    return buffer;
}

std::optional<std::time_t> ParseSendAfter(const std::string& text) {
    using namespace std::chrono;
    size_t pos = 0;
    int weekday = Name(text, pos, weekdays);
    int day = 0, year = 0, hour = 0, minute = 0, second = 0;
    if (weekday < 0 || !Literal(text, pos, ", ") || !Digits(text, pos, 2, day) || !Literal(text, pos, " "))
        return std::nullopt;
    int month = Name(text, pos, months);
    if (month < 0 || !Literal(text, pos, " ") || !Digits(text, pos, 4, year) || !Literal(text, pos, " ") ||
        !Digits(text, pos, 2, hour) || !Literal(text, pos, ":") || !Digits(text, pos, 2, minute) ||
        !Literal(text, pos, ":") || !Digits(text, pos, 2, second) || pos != text.size())
        return std::nullopt;
    year_month_day date{std::chrono::year{year}, std::chrono::month{static_cast<unsigned>(month + 1)},
                        std::chrono::day{static_cast<unsigned>(day)}};
    // This must come before the conversion to days: a date such as 31 February would otherwise
    // roll over into March.
    if (year < 1970 || !date.ok() || hour > 23 || minute > 59 || second > 59) return std::nullopt;
    sys_days days{date};
    // Monday, 15 June 2009 is day 14410 since 1970, whose code 1 equals the table index of Monday;
    // adding 20:45:30 gives 1245098730.
    if (std::chrono::weekday{days}.c_encoding() != static_cast<unsigned>(weekday)) return std::nullopt;
    auto seconds = days.time_since_epoch() + std::chrono::hours{hour} + std::chrono::minutes{minute} +
                   std::chrono::seconds{second};
    return static_cast<std::time_t>(duration_cast<std::chrono::seconds>(seconds).count());
}

}  // namespace services::push
