#include "game/play_screen.h"

#include <array>
#include <cmath>
#include <cstdio>

#include "game/game.h"
#include "platform/clock.h"
#include "platform/speaker.h"
#include "platform/surface.h"

namespace kelvarin {

namespace {

constexpr char Esc = 27;

// The banner over the board, the game's name and its maker's.
constexpr const char* Banner = "K E L V A R I N   -   G A V R U N E   S O F T W A R E";

struct KeyCaption {
  char letter;
  const char* rest;
};

// The key line under the board, left to right.
constexpr std::array<KeyCaption, 4> KeyCaptions = {{
    {'D', ">irections       "},
    {'P', ">ause       "},
    {'O', ">ptions       "},
    {'Q', ">uit"},
}};

// White with the key letters in yellow.
constexpr int KeyLineColour = 15 + 14 * 16;  // MakeAttribute(15, 14)

std::string KeyLine() {
  std::string line;
  for (const KeyCaption& caption : KeyCaptions)
    line += std::string("<") + Esc + "|" + caption.letter + Esc + "|" + caption.rest;
  return line;
}

// The seconds field of an elapsed-time text: the number its last two
// characters form (blanks and anything else give 0).
int SecondsField(std::string_view elapsed) {
  const std::string_view field = elapsed.size() < 2 ? elapsed : elapsed.substr(elapsed.size() - 2);
  int seconds = 0;
  for (std::size_t i = field.find_first_not_of(' '); i < field.size(); ++i) {
    if (field[i] < '0' || field[i] > '9') break;
    seconds = seconds * 10 + (field[i] - '0');
  }
  return seconds;
}

}  // namespace

bool SoundOn(const Game& game) { return game.state.soundOff == 0; }

std::string NumberText(double value) {
  char digits[32];
  std::snprintf(digits, sizeof digits, "%.0f", std::fabs(value));
  return (value < 0 ? "-" : " ") + std::string(digits);
}

void StatusBox(Game& game, int x1, int y1, int x2, int y2) {
  FramedBox(game.pc.surface, x1, y1, x2, y2, 4, 0, 1, 1);
}

void ShowClockNumber(Game& game, int seconds) {
  StatusBox(game, 13, 263, 48, 277);
  DrawText(game, NumberText(seconds), 16, 261, Colour(15), game.TextFont);
}

void NewGame(Game& game) {
  GameState& state = game.state;
  state.score = 0;
  state.levelOver = 0;
  state.level = 0;
  state.waterFlowing = 0;
  state.bonusRound = 0;
  state.queuePos = 0;
  state.sinkLevel = 0;
  state.shiftingWalls = 0;
  FramedBox(game.pc.surface, 66, 329, 611, 345, 0, 4, 1, 1);
  state.nextBonusAt = 8000;
}

void DrawPlayScreen(Game& game) {
  GameState& state = game.state;
  StatusBox(game, 286, 315, 385, 325);
  DrawShadowedText(game, Banner, 130, 3, Colour(15), game.TitleFont, 2);
  DrawShadowedText(game, KeyLine(), 125, 328, KeyLineColour, game.TextFont);
  DrawShadowedText(game, "Clock", 10, 243, Colour(15), game.TextFont);
  DrawShadowedText(game, "Loops", 10, 282, Colour(15), game.TextFont);
  DrawText(game, "LEVEL:" + NumberText(state.level), 290, 311, Colour(14), game.TextFont);
  StatusBox(game, 407, 315, 611, 325);
  DrawText(game, "SCORE:", 432, 311, Colour(15), game.TextFont);
  StatusBox(game, 66, 315, 263, 325);
  if (state.bonusRound == 0) {
    state.scoreNeeded = state.score + state.level * 10 + 200;
    DrawText(game, "Score Needed:" + NumberText(state.scoreNeeded), 70, 311, Colour(7),
             game.TextFont);
  } else {
    DrawText(game, " * BONUS ROUND *", 70, 311, Colour(15), game.TextFont);
  }
  ShowScore(game);
}

void ShowScore(Game& game) {
  FramedBox(game.pc.surface, 495, 316, 607, 324, 0, 0, 1, 1);
  // A score never shows below 0, and is 0 from then on.
  if (game.state.score < 0) game.state.score = 0;
  DrawText(game, NumberText(game.state.score), 500, 311, Colour(15), game.TextFont);
}

void ShowLoops(Game& game) {
  StatusBox(game, 13, 301, 48, 315);
  DrawText(game, NumberText(game.state.loops), 16, 299, Colour(15), game.TextFont);
}

void UpdateClock(Game& game) {
  GameState& state = game.state;
  Machine& pc = game.pc;
  if (state.waterFlowing == 1) return;
  const int seconds = ClockSecondsOfDay(pc);
  // A pass that reads the second the last one read, against the same start,
  // works out the elapsed text the last one did: while that text stands as
  // the last one seen, the pass ends here. The clock is read on every pass
  // all the same, for each read takes its time.
  if (seconds == state.clockReadSeconds && state.clockStart == state.clockReadStart &&
      state.elapsedText == state.lastElapsed)
    return;
  state.clockReadSeconds = seconds;
  state.clockReadStart = state.clockStart;
  TimeDifference(state.clockStart, TimeTextOf(seconds), state.elapsedText);
  if (state.elapsedText == state.lastElapsed) return;
  state.lastElapsed = state.elapsedText;
  // Only the seconds field counts: a countdown never lasts a minute.
  state.clockLeft = state.clockSeconds - SecondsField(state.elapsedText.View());
  ShowClockNumber(game, state.clockLeft);
  if (state.clockLeft < 6 && SoundOn(game)) Tone(pc, 200, 0.2);
  if (state.clockLeft != 0) return;
  state.waterFlowing = 1;
  if (!SoundOn(game)) return;
  for (int i = 0; i < 5; ++i) {
    ReseedFromClock(pc);
    Tone(pc, INT(Random(pc.clock) * 150) + 100, 0.1);
  }
}

void SaveCountdownTime(Game& game) {
  if (game.state.waterFlowing == 0) game.state.savedTime = ClockTimeString(game.pc);
}

void RestoreCountdownTime(Game& game) {
  if (game.state.waterFlowing == 0) SetClockTime(game.pc, game.state.savedTime);
}

PointerPlace OpenDialog(Game& game) {
  PointerPlace pointer;
  GetMousePos(game.pc, pointer.x, pointer.y);
  HideMouse(game.pc);
  SaveCountdownTime(game);
  CopyPage(game.pc.surface, 0, 1);
  return pointer;
}

}  // namespace kelvarin
