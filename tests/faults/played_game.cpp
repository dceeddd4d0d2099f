#include "played_game.h"

#include <gtest/gtest.h>

namespace kelvarin::testing {

namespace {

constexpr int StepMs = 100;

// The bottom piece of the queue, the one a press picks up.
constexpr int PickSlotX = 13, PickSlotY = 166;

bool Channel(int colour) { return colour == 7 || colour == 15; }

struct WellAt {
  int c = 0, r = 0;
  bool facesRight = false;
};

// Level 1 holds nothing but the well: the one cell that is not empty. Read
// pixel by pixel, since a page dump needs a folder that takes files.
WellAt FindWell(HarnessClient& game) {
  WellAt well;
  for (int c = 1; c <= 14; ++c)
    for (int r = 1; r <= 11; ++r)
      if (PixelAt(game, ColX(c), RowY(r)) != 4) {
        // A well facing right is open at its right edge.
        well = {c, r, Channel(PixelAt(game, ColX(c) + 37, RowY(r) + 12))};
      }
  return well;
}

// Picks up the front piece and drops it on the cell; waits long enough for
// a dry pipe there to dissolve first.
void PlaceFrontPiece(HarnessClient& game, int c, int r, int waitMs) {
  game.Send("press left");
  game.Run(60);
  game.Send("move " + std::to_string(ColX(c) + 19) + " " + std::to_string(RowY(r) + 13));
  game.Send("press left");
  game.Run(waitMs);
}

void Answer(HarnessClient& game, const std::string& key) {
  const std::string reply = game.Send("key " + key);
  if (reply != "ok") ADD_FAILURE() << "key " << key << " answered `" << reply << "`";
}

// Lays pieces at the well's opening, each over the one before, until one
// opens towards the well.
void LayPipeAtTheWell(HarnessClient& game) {
  const WellAt well = FindWell(game);
  if (well.c == 0) {
    ADD_FAILURE() << "no well on the board";
    return;
  }
  const int target = well.facesRight ? well.c + 1 : well.c - 1;
  // The side of the piece that faces the well, on its row 10.
  const int entryColumn = well.facesRight ? 0 : 38;
  for (int tries = 0; tries < 25; ++tries) {
    const bool opensToTheWell = Channel(PixelAt(game, PickSlotX + entryColumn, PickSlotY + 10));
    PlaceFrontPiece(game, target, well.r, tries == 0 ? 60 : 1500);
    if (opensToTheWell) return;
  }
  ADD_FAILURE() << "no piece open towards the well came in 25";
}

}  // namespace

int PixelAt(HarnessClient& game, int x, int y) {
  const std::string reply = game.Send("pixel " + std::to_string(x) + " " + std::to_string(y));
  return reply.rfind("ok ", 0) == 0 ? std::stoi(reply.substr(3)) : -1;
}

bool RunUntil(HarnessClient& game, const std::function<bool()>& done, int maxMs) {
  for (int ms = 0; ms < maxMs && game.ExitCode() < 0; ms += StepMs) {
    if (done()) return true;
    game.Run(StepMs);
  }
  return game.ExitCode() < 0 && done();
}

// The message panels over the board, by their fill and frame colours.
bool LevelOverShown(HarnessClient& game) { return PixelAt(game, 215, 115) == 14; }
bool InitialsAsked(HarnessClient& game) {
  return PixelAt(game, 215, 190) == 15 && PixelAt(game, 207, 150) == 12;
}
bool ScoreboardShown(HarnessClient& game) {
  return PixelAt(game, 67, 26) == 1 && PixelAt(game, 610, 309) == 1;
}
bool PlayAgainAsked(HarnessClient& game) { return PixelAt(game, 215, 115) == 2; }
bool ExitScreenShown(HarnessClient& game) {
  return game.Send("shown") == "ok 0" && PixelAt(game, 300, 200) == 14 &&
         PixelAt(game, 5, 100) == 4;
}

void StartLevel(HarnessClient& game) {
  game.Run(4000);
  game.Send("key Enter");
  game.Run(100);
}

void LayDryPipe(HarnessClient& game) { PlaceFrontPiece(game, 7, 11, 60); }

void LoseWithAScore(HarnessClient& game) {
  LayPipeAtTheWell(game);
  EXPECT_TRUE(RunUntil(game, [&] { return LevelOverShown(game); }, 60000)) << "the level ends";
  EXPECT_TRUE(RunUntil(game, [&] { return InitialsAsked(game) || ScoreboardShown(game); }, 30000))
      << "the initials or the score board";
  // The entry begins after the fanfare and two seconds to read the news.
  if (InitialsAsked(game)) game.Run(3500);
  EXPECT_GT(std::stoi(game.State("score")), 0);
}

int LeaveThroughTheExitScreen(HarnessClient& game) {
  if (InitialsAsked(game)) Answer(game, "Enter");
  EXPECT_TRUE(RunUntil(game, [&] { return ScoreboardShown(game); }, 30000)) << "the score board";
  game.Run(StepMs);  // the board throws away the input before it, then waits
  Answer(game, "x");
  EXPECT_TRUE(RunUntil(game, [&] { return PlayAgainAsked(game); }, 5000)) << "play again?";
  Answer(game, "n");
  EXPECT_TRUE(RunUntil(game, [&] { return ExitScreenShown(game); }, 5000)) << "the exit screen";
  Answer(game, "E");
  return game.Finish();
}

}  // namespace kelvarin::testing
