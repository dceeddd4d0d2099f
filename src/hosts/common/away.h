// A host that is away grants no time. While the player has left the game (a
// window without focus or minimised, a page whose tab is hidden), the PC
// stands still: the countdown, the water and the tones wait, and when the
// player comes back the game goes on as if nothing had happened. The real
// time that passed meanwhile is time the PC never saw.
#pragma once

#include <cstdint>

#include "hosts/common/virtual_clock.h"

namespace kelvarin {

// What a host knows of the player's presence.
struct Presence {
  bool pauseWhenAway = true;  // the setting; false: the game runs on unseen
  bool focused = true;        // the window has the keyboard (the page: the tab is shown)
  bool minimised = false;
};

// Away: the game should not run, since nobody sees it.
bool IsAway(const Presence& presence);

// A real-time host's grant (GrantRealTime), unless it is away: then nothing
// is granted and realBase (the real moment of virtual 0) moves on by all the
// real time that passed.
void GrantUnlessAway(VirtualClock& clock, std::int64_t& realBase, std::int64_t realNow, bool away);

}  // namespace kelvarin
