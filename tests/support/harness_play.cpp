/*
 * Looks at a running headless game through page dumps and single pixels, and plays it by sending
 * presses and moves. The well, the piece in the pick slot and the empty cells are found by testing
 * colours at fixed positions, and the screens are told apart by a few probe pixels. Virtual time
 * is run after a press, before the game's state is asked for again. PathLayer builds on these
 * helpers: it remembers where the path ends and which side the water enters by, and reads a fresh
 * page for each piece.
 */
#include "support/harness_play.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <sstream>

namespace kelvarin::testing {

// Sides are numbered clockwise from Up, so two steps on is the facing side: Left is 3, and 5 % 4
// gives 1, Right.
Side Opposite(Side side) { return static_cast<Side>((side + 2) % 4); }

Cell Beside(Cell cell, Side side) {
  constexpr int dc[4] = {0, 1, 0, -1};
  constexpr int dr[4] = {-1, 0, 1, 0};
  return {cell.c + dc[side], cell.r + dr[side]};
}

bool OnBoard(Cell cell) { return cell.c >= 1 && cell.c <= 14 && cell.r >= 1 && cell.r <= 11; }

int PageView::Count(int x1, int y1, int x2, int y2, int colour) const {
  int n = 0;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) n += At(x, y) == colour;
  return n;
}

std::vector<unsigned char> PageView::Rect(int x1, int y1, int x2, int y2) const {
  std::vector<unsigned char> rect;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) rect.push_back(static_cast<unsigned char>(At(x, y)));
  return rect;
}

PageView ReadPage(HarnessClient& game, int page) { return {game.Dump(page)}; }

int Openings::Count() const { return open[0] + open[1] + open[2] + open[3]; }

// The four probes lie on the outermost rows and columns of a 39 x 26 image, so a channel that
// stops short of the edge does not count as open.
Openings OpeningsAt(const PageView& page, int x, int y) {
  auto channel = [&](int dx, int dy) {
    const int colour = page.At(x + dx, y + dy);
    return colour == 7 || colour == 15;
  };
  Openings openings;
  openings.open[Up] = channel(16, 0);
  openings.open[Right] = channel(38, 10);
  openings.open[Down] = channel(16, 25);
  openings.open[Left] = channel(0, 10);
  return openings;
}

Well FindWell(const PageView& page) {
  std::optional<Well> notEmpty;
  for (int c = 1; c <= 14; ++c) {
    for (int r = 1; r <= 11; ++r) {
      const Cell cell{c, r};
      const int x = ColX(c), y = RowY(r);
      if (page.Corner(cell) == 4) continue;
      // The block is 7 x 6 pixels with both corners counted, so 42 means that colour 9 fills it
      // throughout.
      if (page.Count(x + 3, y + 10, x + 9, y + 15, 9) == 42) return {cell, Left};
      if (page.Count(x + 28, y + 10, x + 34, y + 15, 9) == 42) return {cell, Right};
      // Only a fallback: the scan goes on because a later cell may still show the water block. The
      // last cell that is not empty wins.
      notEmpty = Well{cell, OpeningsAt(page, x, y).open[Right] ? Right : Left};
    }
  }
  if (notEmpty) return *notEmpty;
  ADD_FAILURE() << "no well on the board";
  // The default cell has column 0, off the board, which LayPipeAtTheWell takes as the sign that
  // there is no well.
  return {};
}

int PixelAt(HarnessClient& game, int x, int y) {
  const std::string reply = game.Send("pixel " + std::to_string(x) + " " + std::to_string(y));
  return reply.rfind("ok ", 0) == 0 ? std::stoi(reply.substr(3)) : -1;
}

bool RunUntil(HarnessClient& game, const std::function<bool()>& done, int maxMs) {
  constexpr int StepMs = 100;
  for (int ms = 0; ms < maxMs && game.ExitCode() < 0; ms += StepMs) {
    if (done()) return true;
    game.Run(StepMs);
  }
  // The last step may have brought the awaited state, so done is asked once more, unless the
  // program has ended.
  return game.ExitCode() < 0 && done();
}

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

void LayPipeAtTheWell(HarnessClient& game) {
  const Well well = FindWell(ReadPage(game));
  if (well.cell.c == 0) return;
  const Cell target = Beside(well.cell, well.out);
  for (int tries = 0; tries < 25; ++tries) {
    // The slot has to be read before the click below takes the piece out of it.
    const bool opensToTheWell = OpeningsAt(ReadPage(game), 13, 166).open[Opposite(well.out)];
    // A placed pipe dissolves before the next piece takes its place.
    PlaceFrontPieceOn(game, target, tries == 0 ? 60 : 1500);
    if (opensToTheWell) return;
  }
  ADD_FAILURE() << "no piece open towards the well came in 25";
}

void StartFirstLevel(HarnessClient& game) {
  game.Run(4000);
  // A failed ASSERT returns from this function only: the key is not sent, and the caller runs on
  // unless it checks for the failure.
  ASSERT_EQ(game.Value("shown"), "0");
  game.Send("key Enter");
  game.Run(100);
}

bool PlaceFrontPieceOn(HarnessClient& game, Cell cell, int waitMs) {
  // Long enough for a pass of the loop, which lasts a clock tick once the
  // water flows.
  game.Send("press left");
  game.Run(120);
  // With no piece in hand the second press could not place one, so the attempt ends here.
  if (game.State("holding") != "1") return false;
  game.Send("move " + std::to_string(CellMidX(cell)) + " " + std::to_string(CellMidY(cell)));
  game.Send("press left");
  game.Run(waitMs);
  return game.State("holding") == "0";
}

std::vector<std::pair<int, double>> ParseTones(const std::string& reply) {
  std::vector<std::pair<int, double>> tones;
  std::istringstream words(reply);
  std::string word;
  while (words >> word) {
    const auto colon = word.find(':');
    if (colon == std::string::npos) continue;  // "ok"
    tones.emplace_back(std::stoi(word.substr(0, colon)), std::stod(word.substr(colon + 1)));
  }
  return tones;
}

PathLayer::PathLayer(HarnessClient& game) : game_(game) {
  const PageView page = ReadPage(game_);
  well_ = FindWell(page);
  next_ = Beside(well_.cell, well_.out);
  entry_ = Opposite(well_.out);
  // The dump is the corner cell farthest from the well.
  int best = -1;
  for (Cell corner : {Cell{1, 1}, Cell{14, 1}, Cell{1, 11}, Cell{14, 11}}) {
    const int distance = std::abs(corner.c - well_.cell.c) + std::abs(corner.r - well_.cell.r);
    // With the well at column 3, row 4 the corners are 5, 14, 9 and 18 cells away, so (14, 11) is
    // taken if it is empty. On a tie the earlier corner stays.
    if (distance > best && page.Empty(corner)) {
      best = distance;
      dump_ = corner;
    }
  }
}

// The dump cell counts as taken even while it is still empty, which keeps the path from running
// into it.
bool PathLayer::Free(const PageView& page, Cell cell) const {
  return page.Empty(cell) && !(cell == dump_);
}

// The free cells around a cell, but for the one the path comes from: the
// room it has to go on.
int PathLayer::Room(const PageView& page, Cell cell, Cell from) const {
  int room = 0;
  for (Side side : {Up, Right, Down, Left}) {
    const Cell beside = Beside(cell, side);
    room += !(beside == from) && Free(page, beside);
  }
  return room;
}

bool PathLayer::PlaceNext() {
  const PageView page = ReadPage(game_);
  // Judged before the piece is looked at: with no free neighbour besides the cell the path came
  // from, no piece could help.
  stuck_ = Room(page, next_, Beside(next_, entry_)) == 0;
  if (stuck_) return false;
  const Openings piece = OpeningsAt(page, 13, 166);
  // A piece fits when the water can come in and has exactly one way on: a
  // pipe with two openings, or the cross pipe, straight across.
  bool fits = piece.open[entry_] && (piece.Count() == 2 || piece.Count() == 4);
  // Straight across is the default, which the cross pipe keeps; a pipe with two openings replaces
  // it by its other open side.
  Side exit = Opposite(entry_);
  if (fits && piece.Count() == 2) {
    for (Side side : {Up, Right, Down, Left})
      if (side != entry_ && piece.open[side]) exit = side;
  }
  const Cell after = Beside(next_, exit);
  // Looks one cell further, so that the path does not enter a dead end. The page was read before
  // the placement and still shows next_ as empty, so Room has to leave it out by name.
  fits = fits && Free(page, after) && Room(page, after, next_) > 0;
  if (!fits) {
    // Once a pipe lies on the dump, the next one replaces it and needs the longer wait.
    const bool placed = PlaceFrontPieceOn(game_, dump_, dumpUsed_ ? 1500 : 120);
    dumpUsed_ = dumpUsed_ || placed;
    return false;
  }
  // A failed placement leaves the path's end as it was, so the next call tries the same cell
  // again.
  if (!PlaceFrontPieceOn(game_, next_)) return false;
  path_.push_back(next_);
  // Leaving by Down, for example, means entering the cell below by Up.
  entry_ = Opposite(exit);
  next_ = after;
  return true;
}

}  // namespace kelvarin::testing
