// The board read back from page 0: the coordinate tables, the cleared board
// and the cell probes.
#include "board/cells.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "board_game.h"

namespace kelvarin::testing {
namespace {

// Cells lie 39 pixels apart across and 26 down, queue slots 29: column 15 is 66 + 14 * 39 = 612,
// row 12 is 25 + 11 * 26 = 311 and slot 9 is 50 + 8 * 29 = 282. Index 1 is the first cell. The
// tables run past the board's 14 columns and 11 rows, so the entry after the last cell gives the
// board's far edge.
TEST(CoordinateTables, StepByCellAndQueueSlot) {
  BoardGame test;
  const Game& game = test.game;
  EXPECT_EQ(game.ColX[1], 66);
  EXPECT_EQ(game.ColX[2], 105);
  EXPECT_EQ(game.ColX[15], 612) << "just right of the last column";
  EXPECT_EQ(game.ColX[17], 690);
  EXPECT_EQ(game.RowY[1], 25);
  EXPECT_EQ(game.RowY[12], 311) << "just below the last row";
  EXPECT_EQ(game.RowY[15], 389);
  EXPECT_EQ(game.QueueY[1], 50);
  EXPECT_EQ(game.QueueY[9], 282);
}

TEST(ClearBoard, WipesEveryCellAndDrawsTheTwoBlackOutlines) {
  BoardGame test;
  Game& game = test.game;
  test.Put(3, 4, PieceSprite2);
  test.Put(14, 11, WallTile);
  // This box crosses the border between columns 7 and 8 (at x 339) and between rows 3 and 4 (at y
  // 103), so clearing has to wipe loose water over four cells as well as images put at cell
  // corners.
  FillBox(test.pc.surface, 300, 100, 340, 120, Water);
  ClearBoard(game);
  for (int c = 1; c <= BoardColumns; ++c) {
    for (int r = 1; r <= BoardRows; ++r) {
      EXPECT_EQ(CellCorner(game, c, r), Empty);
      EXPECT_TRUE(IsEmptyCell(game, c, r)) << c << "," << r;
      EXPECT_FALSE(IsPlacedPiece(game, c, r));
      EXPECT_FALSE(CellHoldsWater(game, c, r));
      EXPECT_FALSE(PipeWasUsed(game, c, r));
    }
  }
  // The inner outline runs from (65, 24) to (612, 311), one pixel outside the cells, and the outer
  // one from (64, 23) to (613, 312). Both are probed at two opposite corners and on two sides.
  for (const auto& [x, y] : std::vector<std::pair<int, int>>{{65, 24},
                                                             {612, 311},
                                                             {64, 23},
                                                             {613, 312},
                                                             {300, 24},
                                                             {300, 312},
                                                             {65, 200},
                                                             {613, 200}})
    EXPECT_EQ(test.Pixel(x, y), 0) << x << "," << y;
  EXPECT_EQ(test.Pixel(66, 25), Empty);
  EXPECT_EQ(test.Pixel(611, 310), Empty);
}

TEST(CellCorner, TellsEmptyFromPlacedPieceFromObject) {
  BoardGame test;
  Game& game = test.game;
  test.Put(2, 2, PieceSprite9);  // a directional pipe is a placed piece like the player's
  test.Put(3, 2, WallTile);
  test.Put(5, 5, TubSprite);
  test.Put(8, 8, BigObjectSprite);
  EXPECT_TRUE(IsPlacedPiece(game, 2, 2));
  EXPECT_FALSE(IsEmptyCell(game, 2, 2));
  // A tub covers two columns and the big object two columns by two rows, so the probe must also
  // find their further cells taken, not just the one they were put at.
  const std::vector<std::pair<int, int>> occupied = {{3, 2}, {5, 5}, {6, 5}, {8, 8},
                                                     {9, 8}, {8, 9}, {9, 9}};
  for (const auto& [c, r] : occupied) {
    EXPECT_FALSE(IsEmptyCell(game, c, r)) << c << "," << r;
    EXPECT_FALSE(IsPlacedPiece(game, c, r)) << c << "," << r;
  }
  EXPECT_TRUE(IsEmptyCell(game, 7, 5)) << "beyond the tub";
}

struct WaterProbeCase {
  int dx, dy;
  bool holdsWater;  // the placement probes
  bool wasUsed;     // the level-end probes
};

TEST(WaterProbes, ReadTheChannelCrossingsOfTheFourEdges) {
  const std::vector<WaterProbeCase> cases = {
      {18, 0, true, true},    {19, 0, false, true},  {18, 25, true, true},  {0, 13, true, true},
      {38, 13, true, true},   {17, 0, false, false}, {20, 0, false, false}, {19, 25, false, false},
      {18, 1, false, false},  {0, 12, false, false}, {1, 13, false, false}, {38, 14, false, false},
      {18, 13, false, false},
  };
  for (const WaterProbeCase& probe : cases) {
    // A new board for each case leaves one water pixel in the cell, so a true answer can come from
    // that pixel alone. The misses lie next to the crossings: at the top, x 18 answers both
    // probes, x 19 the level-end probe, and x 17 and 20 neither.
    BoardGame test;
    test.Put(6, 7, PieceSprite1);
    test.SetCellPixel(6, 7, probe.dx, probe.dy, Water);
    EXPECT_EQ(CellHoldsWater(test.game, 6, 7), probe.holdsWater) << probe.dx << "," << probe.dy;
    EXPECT_EQ(PipeWasUsed(test.game, 6, 7), probe.wasUsed) << probe.dx << "," << probe.dy;
  }
}

TEST(WaterProbes, ProbesOfTheEdgeCellsStayOnTheBoard) {
  BoardGame test;
  // Water all round the board, outside it: no edge cell may take it for its own.
  DrawBoxOutline(test.pc.surface, 63, 22, 614, 313, Water);
  for (int c = 1; c <= BoardColumns; ++c)
    for (int r = 1; r <= BoardRows; ++r)
      EXPECT_FALSE(PipeWasUsed(test.game, c, r)) << c << "," << r;
}

TEST(SinkReached, ReadsTheSinksBottomOpening) {
  BoardGame test;
  Game& game = test.game;
  game.sink = {7, 4};
  test.Put(7, 4, SinkSprite);
  EXPECT_FALSE(SinkReached(game));
  // A cell is 26 pixels high, so offset 24 is the last row but one and 25 the bottom row, where
  // water leaves for the cell below.
  test.SetCellPixel(7, 4, 18, 24, Water);
  EXPECT_FALSE(SinkReached(game)) << "water inside the sink, not yet at its opening";
  test.SetCellPixel(7, 4, 18, 25, Water);
  EXPECT_TRUE(SinkReached(game));
}

}  // namespace
}  // namespace kelvarin::testing
