// The time of day and the date a game starts at, in the forms the command
// line takes them (`--clock HH:MM:SS`, `--date MM-DD-YYYY`) and recordings
// name them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/device.h"

namespace kelvarin {

// "HH:MM:SS", 00:00:00 to 23:59:59, as microseconds since midnight; false
// (micros unchanged) for any other text.
bool ParseClockOption(std::string_view text, std::int64_t& micros);
// "MM-DD-YYYY", a day that exists in that month; false (date unchanged) for
// any other text.
bool ParseDateOption(std::string_view text, CalendarDate& date);

// The forms above of a time of day (to the second below) and of a date.
std::string ClockText(std::int64_t microsSinceMidnight);
std::string DateText(const CalendarDate& date);

}  // namespace kelvarin
