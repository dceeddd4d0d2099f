// A game played through the harness to the screens where the faults
// strike: the level, its end, the initials, the score board, the
// play-again question and the exit screen. The screens are told by the
// colours of their panels, which need neither the fonts nor the pictures.
#pragma once

#include <functional>
#include <string>

#include "support/harness_client.h"

namespace kelvarin::testing {

constexpr int ColX(int c) { return 66 + 39 * (c - 1); }
constexpr int RowY(int r) { return 25 + 26 * (r - 1); }

// A pixel of page 0; -1 once the program has ended, which it may do at
// any command.
int PixelAt(HarnessClient& game, int x, int y);

// Lets the game run in steps until done, at most maxMs of virtual time, or
// until the program has ended.
bool RunUntil(HarnessClient& game, const std::function<bool()>& done, int maxMs);

bool LevelOverShown(HarnessClient& game);
bool InitialsAsked(HarnessClient& game);
bool ScoreboardShown(HarnessClient& game);
bool PlayAgainAsked(HarnessClient& game);
bool ExitScreenShown(HarnessClient& game);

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
