// Away means paused: a host that is away (its window without focus, its page
// hidden) grants no time. The real time that passes while it is away is
// never the PC's, so the countdown, the water and the tones stand still and
// go on where they were.
#pragma once

#include <cstdint>

#include "hosts/common/virtual_clock.h"

namespace kelvarin {

// Called when the host comes back, before its next grant: the real time
// since the last grant is left out (realBase moves on by it), so that the
// grant after it counts from realNow.
void LeaveOutTimeAway(const VirtualClock& clock, std::int64_t& realBase, std::int64_t realNow);

}  // namespace kelvarin
