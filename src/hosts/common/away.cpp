/*
 * Decides whether the player is away and holds virtual time still meanwhile.
 */
#include "hosts/common/away.h"

namespace kelvarin {

bool IsAway(const Presence& presence) {
  return presence.pauseWhenAway && (!presence.focused || presence.minimised);
}

void GrantUnlessAway(VirtualClock& clock, std::int64_t& realBase, std::int64_t realNow, bool away) {
  // With realNow 5000 and granted 2000, realBase becomes 3000, so the absence adds nothing to the
  // next grant.
  if (away)
    realBase = realNow - clock.granted;
  else
    GrantRealTime(clock, realBase, realNow);
}

}  // namespace kelvarin
