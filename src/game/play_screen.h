// A new game, the play screen of a level and its three changing status
// values; UpdateClock owns the countdown.
#pragma once

#include <string>

namespace kelvarin {

struct Game;

// The decimal text of a number: a leading blank when it is not negative, a
// leading "-" when it is.
std::string NumberText(double value);

// Every tone of the game plays only while the sound is on.
bool SoundOn(const Game& game);

// A status box: black inside a one-pixel red frame.
void StatusBox(Game& game, int x1, int y1, int x2, int y2);
// The clock box with a number of seconds in it.
void ShowClockNumber(Game& game, int seconds);

void NewGame(Game& game);
void DrawPlayScreen(Game& game);
void ShowScore(Game& game);
void ShowLoops(Game& game);
void UpdateClock(Game& game);

// The dialogs that open during the countdown note the time of day and set it
// back when they close, so that dialog time does not count.
void SaveCountdownTime(Game& game);
void RestoreCountdownTime(Game& game);

// Where the pointer was when a dialog opened.
struct PointerPlace {
  int x = 0;
  int y = 0;
};

// Every dialog over the board opens alike: the pointer noted and hidden, the
// time of day noted while the countdown runs, the screen saved in page 1.
PointerPlace OpenDialog(Game& game);

}  // namespace kelvarin
