#include "hosts/common/away.h"

namespace kelvarin {

void LeaveOutTimeAway(const VirtualClock& clock, std::int64_t& realBase, std::int64_t realNow) {
  realBase = realNow - clock.granted;
}

}  // namespace kelvarin
