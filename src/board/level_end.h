// The end of a level or bonus round: loop bonus, removal of empty pipes, the
// sink check, bonus rounds, and the end of a lost game.
#pragma once

namespace kelvarin {

struct Game;

// What the shell's level loop does next.
enum class AfterLevel { NextLevel, NewGame };

// Ends the level; a game the player declines to play again leaves through
// ExitGame and does not return.
AfterLevel EndLevel(Game& game);

}  // namespace kelvarin
