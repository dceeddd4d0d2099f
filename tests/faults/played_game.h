// A game played through the harness to the screens where the faults
// strike: the level, its end, the initials, the score board, the
// play-again question and the exit screen.
#pragma once

#include <string>

#include "support/harness_client.h"
#include "support/harness_play.h"

namespace kelvarin::testing {

// From the start to the countdown of the first level.
void StartLevel(HarnessClient& game);
// Lays one pipe on the bottom row, where no well ever stands, so that the
// water never reaches it.
void LayDryPipe(HarnessClient& game);
// From the countdown of the first level to the end of a lost game with a
// score above 0 (pieces laid at the well's opening until the water can
// flow into one): to the initials entry, once it takes keys, or to the
// score board when the score does not qualify.
void LoseWithAScore(HarnessClient& game);
// From the initials entry (when it comes) or the score board to the end of
// the program through the play-again question and the exit screen; the
// exit code.
int LeaveThroughTheExitScreen(HarnessClient& game);

}  // namespace kelvarin::testing
