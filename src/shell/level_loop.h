// One level: its preparation, the level-start prompt, and the loop of
// picking and placing pieces while the countdown runs and the water flows.
#pragma once

#include "board/level_end.h"

namespace kelvarin {

struct Game;

// Plays one level or bonus round and its level end.
AfterLevel PlayLevel(Game& game);
void LevelStartPrompt(Game& game);
void PlacePiece(Game& game);
void ClearCellAnimation(Game& game);

// The countdown of a level in seconds; every bonus round has the same.
int CountdownSeconds(int level, int bonusRound);
// The board cell (c, r) under a click at (mx, my); false on a grid line or
// off the board.
bool HitCell(const Game& game, int mx, int my, int& c, int& r);

}  // namespace kelvarin
