// The process of a game the harness client started, for the faults that
// strike the process itself.
#pragma once

#include <sys/types.h>

#include "support/harness_client.h"

namespace kelvarin::testing {

// The child of this process that runs in the client's folder; -1 when none
// shows within a few seconds.
pid_t GamePid(const HarnessClient& game);

}  // namespace kelvarin::testing
