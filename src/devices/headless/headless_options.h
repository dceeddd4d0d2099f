// The headless host's start options: the time of day at which the virtual
// clock starts and the date the game reads.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/device.h"

namespace kelvarin {

struct HeadlessOptions {
  std::int64_t clockStart = 12LL * 3600 * 1000000;  // microseconds since midnight
  CalendarDate date;                                 // 01-01-2000
};

// "HH:MM:SS", 00:00:00 to 23:59:59, as microseconds since midnight; false
// (micros unchanged) for any other text.
bool ParseClockOption(std::string_view text, std::int64_t& micros);
// "MM-DD-YYYY", a day that exists in that month; false (date unchanged) for
// any other text.
bool ParseDateOption(std::string_view text, CalendarDate& date);

}  // namespace kelvarin
