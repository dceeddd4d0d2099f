// A recording, or any harness script, read to be played back by a host that
// grants the time itself: the start its header names, and its input with
// the virtual moment each comes at.
#pragma once

#include <cstdint>
#include <istream>
#include <string>
#include <vector>

#include "hosts/common/virtual_clock.h"
#include "platform/device.h"

namespace kelvarin {

struct ScriptInput {
  std::int64_t at = 0;  // microseconds of virtual time
  HostInput input;
};

struct ReplayScript {
  std::int64_t clockStart = 12LL * 3600 * 1000000;  // from the header's --clock, else as headless
  CalendarDate date;                                // from the header's --date, else as headless
  std::vector<ScriptInput> inputs;                  // in the order they come
  std::int64_t end = 0;  // microseconds: the virtual time all its run lines grant
  bool quits = false;    // it ends with `quit`, which ends the program at its end
};

// Reads the script; queries (`pixel`, `shot`, `state`, ...) change nothing and
// are passed over. False, with the line and its problem in error, for a line
// that is no command of the harness or a malformed one.
bool ReadReplayScript(std::istream& in, ReplayScript& script, std::string& error);

}  // namespace kelvarin
