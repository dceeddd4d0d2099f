// Playing the game through the harness, for every test that plays: the
// board read from a page dump, the screens told by the colours of their
// panels, the piece in the pick slot read from its pixels, a pipe laid at
// the well, and a player that lays a path of pipes from the well.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "support/harness_client.h"

namespace kelvarin::testing {

constexpr int ColX(int c) { return 66 + 39 * (c - 1); }
constexpr int RowY(int r) { return 25 + 26 * (r - 1); }

struct Cell {
  int c = 0, r = 0;
  bool operator==(const Cell&) const = default;
};

// The middle of a cell, where a click surely hits it.
constexpr int CellMidX(Cell cell) { return ColX(cell.c) + 19; }
constexpr int CellMidY(Cell cell) { return RowY(cell.r) + 13; }

enum Side { Up, Right, Down, Left };
Side Opposite(Side side);
Cell Beside(Cell cell, Side side);
bool OnBoard(Cell cell);

// One page of attributes as `dump` gives it.
struct PageView {
  std::vector<unsigned char> pixels;
  int At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * 640 + x]; }
  int Corner(Cell cell) const { return At(ColX(cell.c), RowY(cell.r)); }
  bool Empty(Cell cell) const { return OnBoard(cell) && Corner(cell) == 4; }
  // How many pixels of the rectangle (corners included) have the colour.
  int Count(int x1, int y1, int x2, int y2, int colour) const;
  // The rectangle's pixels, row by row.
  std::vector<unsigned char> Rect(int x1, int y1, int x2, int y2) const;
};

PageView ReadPage(HarnessClient& game, int page = 0);

// The open sides of a piece image whose top-left pixel is at (x, y): where
// its channel (colour 7 or 15) reaches the edge on row 10 or column 16.
struct Openings {
  bool open[4] = {false, false, false, false};
  int Count() const;
};
Openings OpeningsAt(const PageView& page, int x, int y);

// The well of the board and the side its water leaves by: where the first
// water block stands at a well's opening, or, when the pictures did not
// load, the one cell of a first level that is not empty, open at its right
// edge when it faces right.
struct Well {
  Cell cell;
  Side out = Right;
};
Well FindWell(const PageView& page);

// A pixel of page 0; -1 once the program has ended, which it may do at
// any command.
int PixelAt(HarnessClient& game, int x, int y);

// Lets the game run in steps until done, at most maxMs of virtual time, or
// until the program has ended.
bool RunUntil(HarnessClient& game, const std::function<bool()>& done, int maxMs);

// The screens of a level's end and the way out, by the colours of their
// panels, which need neither the fonts nor the pictures.
bool LevelOverShown(HarnessClient& game);
bool InitialsAsked(HarnessClient& game);
bool ScoreboardShown(HarnessClient& game);
bool PlayAgainAsked(HarnessClient& game);
bool ExitScreenShown(HarnessClient& game);

// Runs the game until the level-start prompt of the first level and answers
// it with a key; the countdown starts.
void StartFirstLevel(HarnessClient& game);

// Takes the piece from the pick slot and clicks the cell with it; waits
// long enough for a placement over a dry pipe. True when it was placed.
bool PlaceFrontPieceOn(HarnessClient& game, Cell cell, int waitMs = 120);

// Lays pieces in front of the well's opening, each over the one before,
// until one opens towards the well, so that the water flows into it.
void LayPipeAtTheWell(HarnessClient& game);

// Tones of a `tones` reply: frequency and duration in ticks.
std::vector<std::pair<int, double>> ParseTones(const std::string& reply);

// Lays a path of pipes from the well: each piece from the queue goes onto
// the end of the path when it fits, otherwise onto a dump cell far away
// (over and over, the dry dump pipe being replaced each time).
class PathLayer {
 public:
  explicit PathLayer(HarnessClient& game);

  // Places the front piece. True when it lengthened the path.
  bool PlaceNext();
  // No way on from the end of the path.
  bool Stuck() const { return stuck_; }
  const std::vector<Cell>& Path() const { return path_; }
  const Well& WellOfBoard() const { return well_; }
  Cell DumpCell() const { return dump_; }

 private:
  HarnessClient& game_;
  Well well_;
  Cell dump_;
  std::vector<Cell> path_;
  Cell next_;   // the cell the path goes on into
  Side entry_;  // the side of next_ the water comes in by
  bool stuck_ = false;
  bool dumpUsed_ = false;

  bool Free(const PageView& page, Cell cell) const;
  int Room(const PageView& page, Cell cell, Cell from) const;
};

}  // namespace kelvarin::testing
