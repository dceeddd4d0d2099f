// The end of a level or bonus round: loop bonus, removal of empty pipes, the
// sink check, bonus rounds, and the end of a lost game.
#pragma once

namespace kelvarin {

struct Game;

// What comes after a level: the next level (or the bonus round), a new game
// after a lost one, or the end of the program when the player declines to
// play again. The shell's one loop dispatches it.
enum class AfterLevel { NextLevel, NewGame, Exit };

// Ends the level and tells what comes next.
AfterLevel EndLevel(Game& game);

}  // namespace kelvarin
