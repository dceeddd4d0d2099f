// The one record of play state that the level loop, the board and water, the
// scoring, the menus and the dialogs all read and write.
#pragma once

#include <array>
#include <string>

#include "platform/clock.h"

namespace kelvarin {

struct GameState {
  double score = 0;
  double scoreNeeded = 0;
  double nextBonusAt = 0;
  int level = 0;
  int bonusRound = 0;
  int levelOver = 0;
  int waterFlowing = 0;
  int sinkLevel = 0;
  int shiftingWalls = 0;
  int clockSeconds = 0;
  int clockLeft = 0;
  TimeText clockStart;
  TimeText elapsedText;
  TimeText lastElapsed;
  // The countdown's last reading of the clock, in seconds (-1 before the
  // first), and the start it was taken against.
  int clockReadSeconds = -1;
  TimeText clockReadStart;
  std::string savedTime;
  int flowDelay = 1;
  int segmentCounter = 0;
  int loops = 0;
  std::array<int, 301> pieceSequence{};
  int queuePos = 0;
  int frontKind = 0;
  int heldKind = 0;
  int targetCol = 0;
  int targetRow = 0;
  int dialogContext = 1;
  int quitConfirmed = 0;
  int soundOff = 0;
  int mouseButtons = 0;
  // 1 while a piece is carried to the board (the holding passes of the
  // level loop); the harness reports it.
  int holding = 0;
};

}  // namespace kelvarin
