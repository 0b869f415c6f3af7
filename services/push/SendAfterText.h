// The send time of a reminder as the push service reads it: a UTC date-time in full English
// form, "Monday, 15 June 2009 20:45:30" (weekday, two-digit day, month, year, 24-hour clock).
#pragma once
#include <ctime>
#include <optional>
#include <string>

namespace services::push {

std::string FormatSendAfter(std::time_t utc);
/// Strict: the exact form above, a real date whose weekday matches, years 1970 to 9999.
std::optional<std::time_t> ParseSendAfter(const std::string& text);

}  // namespace services::push
