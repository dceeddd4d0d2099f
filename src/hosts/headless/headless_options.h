// The headless host's start options: the time of day at which the virtual
// clock starts and the date the game reads.
#pragma once

#include <cstdint>

#include "hosts/common/start_clock.h"
#include "platform/device.h"

namespace kelvarin {

struct HeadlessOptions {
  std::int64_t clockStart = 12LL * 3600 * 1000000;  // microseconds since midnight
  CalendarDate date;                                // 01-01-2000
};

}  // namespace kelvarin
