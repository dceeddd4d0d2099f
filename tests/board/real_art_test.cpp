// The water through the game's own pictures: the sheet KELVARIN.OV0 of the
// built game, captured as start-up captures it, with every piece and board
// object entered from each of its sides.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "board/cells.h"
#include "board/flow.h"
#include "board_game.h"
#include "platform/pcx.h"
#include "shell/startup.h"

namespace kelvarin::testing {
namespace {

// The sides of a cell, numbered like the directions.
enum Side { Top = 1, RightSide = 2, Bottom = 3, LeftSide = 4 };
// Lets the tests loop over the four sides in numeric order. The values run from 1 to 4, so a side
// also indexes the five-entry tables here, whose entry 0 is a filler.
constexpr std::array<Side, 4> Sides = {Top, RightSide, Bottom, LeftSide};

// From each side: the neighbouring cell, the way water from there runs
// into the cell, the straight pipe that lies there, and where water starts
// in that pipe at its far edge.
struct SideWay {
  int dc, dr;
  Direction inward;
  SpriteId straight;
  // Pixel offsets that FeedFrom adds to ColX and RowY of the neighbouring cell, not of the cell
  // being tested.
  int startDx, startDy;
};

// Indexed by Side, with an empty entry 0. For Bottom (3) the neighbour is one row down, its water
// runs Up, and it starts 20 pixels below that neighbour's RowY, so it crosses the whole pipe
// before it meets the cell.
constexpr std::array<SideWay, 5> SideWays = {{
    {},
    {0, -1, Down, PieceSprite3, 16, 0},
    {1, 0, Left, PieceSprite2, 32, 10},
    {0, 1, Up, PieceSprite3, 16, 20},
    {-1, 0, Right, PieceSprite2, 0, 10},
}};

// Takes a Side value from 1 to 4. There is no range check, so a marker such as Stops (-1) must not
// be passed in.
const char* SideName(int side) {
  constexpr std::array<const char*, 5> names = {"", "top", "right", "bottom", "left"};
  return names[side];
}

// What water that comes in from a side does: leaves by another side, never
// gets in, or gets in and stops there.
constexpr int Closed = 0;
// Like Closed, this lies outside the Side values 1 to 4. A comparison of a side with either marker
// is therefore false for all four sides, which is how the tests expect no catching pipe to be
// reached.
constexpr int Stops = -1;

struct PieceCase {
  SpriteId id;
  // Entry 0 is unused. PieceSprite4 has Bottom at index 2 and RightSide at index 3: water from the
  // right leaves at the bottom, water from the bottom leaves at the right, and the other two sides
  // are Closed.
  std::array<int, 5> out;  // by the side the water comes in from
  double points;           // for passing through, markers and arrows
};

// The shapes the sheet's pictures are drawn with.
const std::vector<PieceCase> PieceCases = {
    {PieceSprite1, {0, Bottom, LeftSide, Top, RightSide}, 0},
    {PieceSprite2, {0, Closed, LeftSide, Closed, RightSide}, 0},
    {PieceSprite3, {0, Bottom, Closed, Top, Closed}, 0},
    {PieceSprite4, {0, Closed, Bottom, RightSide, Closed}, 0},
    {PieceSprite5, {0, Closed, Closed, LeftSide, Bottom}, 0},
    {PieceSprite6, {0, RightSide, Top, Closed, Closed}, 0},
    {PieceSprite7, {0, LeftSide, Closed, Closed, Top}, 0},
    {PieceSprite8, {0, Closed, LeftSide, Closed, RightSide}, 100},
    {PieceSprite9, {0, Stops, Closed, Top, Closed}, 50},
    {PieceSprite10, {0, Bottom, Closed, Stops, Closed}, 50},
    {PieceSprite11, {0, Bottom, Closed, Top, Closed}, 100},
    {BonusPipeSprite1, {0, Closed, LeftSide, Closed, RightSide}, 300},
    {BonusPipeSprite2, {0, Bottom, Closed, Top, Closed}, 200},
    {WallTile, {0, Closed, Closed, Closed, Closed}, 0},
    {SinkSprite, {0, Closed, Closed, Stops, Closed}, 0},
};

// The division is between integers, so an unfinished group of five blocks earns nothing: 14 blocks
// give 14 / 5 = 2 and so 4 points, and 4 blocks give 0.
double LengthPoints(int blocks) { return 2.0 * (blocks / 5); }

// A board drawn with the sheet's images, captured as start-up does.
class RealArtTest : public ::testing::Test {
 protected:
  // Must stay declared before game and state. Both are references into it, and members are
  // initialised in declaration order.
  BoardGame test;
  Game& game = test.game;
  GameState& state = test.game.state;

  // The order matters: the sheet has to be on the surface before CaptureSprites takes the images
  // from it, and Reset then clears the board for the first case.
  void SetUp() override {
    Surface& surface = test.pc.surface;
    SetDirectPage(surface, Page0Offset);
    int error = 0;
    LoadPcx(surface, std::string(KELVARIN_GAME_DIR) + "/KELVARIN.OV0", 0, 0, error);
    // A failed assertion here leaves SetUp before anything is captured, and the test body is then
    // not run.
    ASSERT_EQ(error, 0) << "the sheet of the built game";
    CaptureSprites(game);
    test.device.timeOfDayCost = 50;
    Reset();
  }

  // Called again for each case inside a test, because the fixture is built once per test and the
  // score, loops and picture of one case would otherwise carry over into the next.
  void Reset() {
    ClearBoard(game);
    // state is a reference, so this overwrites the game's own state with a fresh one; the game and
    // the tests go on sharing the same object.
    state = GameState();
    test.device.tones.clear();
  }

  // Water that starts in the straight pipe beside (c, r) on that side and
  // runs towards the cell.
  void FeedFrom(int c, int r, int side) {
    // For cell (7, 6) and LeftSide the pipe is PieceSprite2 at (6, 6), and the head starts at
    // ColX[6] + 0, RowY[6] + 10, moving Right.
    const SideWay& way = SideWays[side];
    const int fc = c + way.dc, fr = r + way.dr;
    test.Put(fc, fr, way.straight);
    game.head = {game.ColX[fc] + way.startDx, game.RowY[fr] + way.startDy, way.inward};
    // The drop is drawn after the pipe, at the head's own position; the other way round the pipe's
    // picture would cover it.
    PutImage(test.pc.surface, game.head.x, game.head.y, game.sprites[WaterDrop]);
  }

  // A straight pipe leading away from (c, r) on that side.
  void CatchAt(int c, int r, int side) {
    // The same table serves for catching and feeding, since the straight pipe that leads water in
    // from a side also lines up with water going out there.
    const SideWay& way = SideWays[side];
    test.Put(c + way.dc, r + way.dr, way.straight);
  }
  // Means something only after the flow has ended. On the side the water was fed from, the feeding
  // pipe itself counts as used, so the tests leave that side out.
  bool CaughtAt(int c, int r, int side) {
    const SideWay& way = SideWays[side];
    return PipeWasUsed(game, c + way.dc, r + way.dr);
  }

  int FlowToDeadEnd() { return test.FlowToDeadEnd(); }
};

TEST_F(RealArtTest, PiecesReadAsDryPlacedPiecesAndObjectsAsOccupied) {
  // Kinds count from 1, so entry 0 of PieceSpriteOfKind is not read.
  for (int kind = 1; kind <= 11; ++kind) {
    Reset();
    test.Put(5, 5, PieceSpriteOfKind[kind]);
    EXPECT_TRUE(IsPlacedPiece(game, 5, 5)) << "kind " << kind;
    EXPECT_FALSE(CellHoldsWater(game, 5, 5)) << "kind " << kind;
    EXPECT_FALSE(PipeWasUsed(game, 5, 5)) << "kind " << kind;
  }
  for (SpriteId id : {HoleSprite1, HoleSprite2, WellSpriteLeft, WellSpriteRight, WallTile,
                      TubSprite, SinkSprite, BonusPipeSprite1, BonusPipeSprite2, BigObjectSprite}) {
    Reset();
    test.Put(5, 5, id);
    const SurfaceImage& image = game.sprites[id];
    // The covered cells come from the image size in whole cells. The big object is two by two, so
    // with its corner at (5, 5) the loops visit columns 5 and 6 and rows 5 and 6, and no part of
    // it may read as free.
    for (int c = 5; c < 5 + image.width / CellWidth; ++c) {
      for (int r = 5; r < 5 + image.height / CellHeight; ++r) {
        EXPECT_FALSE(IsEmptyCell(game, c, r)) << SpriteTable[id].name << " cell " << c << "," << r;
        EXPECT_FALSE(IsPlacedPiece(game, c, r))
            << SpriteTable[id].name << " cell " << c << "," << r;
      }
    }
  }
}

// Each of the 15 pieces is entered from all four sides, giving 60 boards. Straight pipes on the
// three remaining sides act as detectors: water is caught at the expected exit and nowhere else.
TEST_F(RealArtTest, EveryPieceLetsWaterOutOnlyWhereItIsOpen) {
  constexpr int c = 7, r = 6;
  for (const PieceCase& piece : PieceCases) {
    const std::string name = SpriteTable[piece.id].name;
    for (Side in : Sides) {
      Reset();
      test.Put(c, r, piece.id);
      for (Side side : Sides)
        if (side != in) CatchAt(c, r, side);
      FeedFrom(c, r, in);
      // The sink's position is set after Reset and before the water runs, so that SinkReached can
      // be asked about this cell at the end.
      if (piece.id == SinkSprite) game.sink = {c, r};
      const int blocks = FlowToDeadEnd();
      const std::string what = name + " from the " + SideName(in);
      const int out = piece.out[in];
      for (Side side : Sides)
        if (side != in) {
          // When out is Closed or Stops the right-hand side is false for all three sides, so the
          // same line also proves that nothing leaks.
          EXPECT_EQ(CaughtAt(c, r, side), side == out) << what << ", out at the " << SideName(side);
        }
      if (out == Closed) {
        // The picture must be untouched, as water that got in would have been drawn over it. The
        // score is then only for the length of the feeding pipe.
        EXPECT_TRUE(test.Shows(c, r, piece.id)) << what << ": no water gets in";
        EXPECT_EQ(state.score, LengthPoints(blocks)) << what;
      } else if (out == Stops) {
        // Water that stops inside changes the picture but does not pass through, so the piece's
        // own points are not added.
        EXPECT_FALSE(test.Shows(c, r, piece.id)) << what << ": water gets in";
        EXPECT_EQ(state.score, LengthPoints(blocks)) << what;
      } else {
        // PieceSprite8 entered from the left with 12 blocks of water, for example, must score 100
        // + 4 = 104.
        EXPECT_EQ(state.score, piece.points + LengthPoints(blocks)) << what;
      }
      EXPECT_EQ(state.loops, 0) << what;
      if (piece.id == SinkSprite) {
        // The sink counts as reached only from the bottom, the one entry of its case that is
        // Stops.
        EXPECT_EQ(SinkReached(game), out == Stops) << what;
      }
    }
  }
}

// Water fed into a cell of a board object from one of its sides.
struct Feed {
  int dc, dr;  // the cell, from the object's corner cell
  Side side;
};

TEST_F(RealArtTest, TubIsEnteredFromEitherEndOnly) {
  constexpr int c = 7, r = 6;  // the tub covers (7, 6) and (8, 6)
  // These are the six outer sides of the two cells. The edge between the cells is inside the tub
  // and is not fed.
  const std::vector<Feed> feeds = {{0, 0, LeftSide}, {1, 0, RightSide}, {0, 0, Top},
                                   {1, 0, Top},      {0, 0, Bottom},    {1, 0, Bottom}};
  for (const Feed& feed : feeds) {
    Reset();
    test.Put(c, r, TubSprite);
    const std::vector<Feed> catchers = {{0, 0, LeftSide}, {1, 0, RightSide}, {0, 0, Top},
                                        {1, 0, Top},      {0, 0, Bottom},    {1, 0, Bottom}};
    // Only the exact spot of the feeding pipe is left free, so cell and side must both match. With
    // the feed at the top of cell 0, (7, 5) is skipped but (8, 5) above the other cell still gets
    // a catcher.
    for (const Feed& catcher : catchers)
      if (catcher.dc != feed.dc || catcher.side != feed.side)
        CatchAt(c + catcher.dc, r, catcher.side);
    FeedFrom(c + feed.dc, r, feed.side);
    const int blocks = FlowToDeadEnd();
    const std::string what = std::string("tub from the ") + SideName(feed.side) + " of cell " +
                             std::to_string(c + feed.dc);
    // The side alone tells which end is meant, because LeftSide is listed only with cell 0 and
    // RightSide only with cell 1.
    const bool intoLeftEnd = feed.side == LeftSide, intoRightEnd = feed.side == RightSide;
    for (const Feed& catcher : catchers) {
      if (catcher.dc == feed.dc && catcher.side == feed.side) continue;
      const bool out =
          (intoLeftEnd && catcher.side == RightSide) || (intoRightEnd && catcher.side == LeftSide);
      EXPECT_EQ(CaughtAt(c + catcher.dc, r, catcher.side), out)
          << what << ", out at the " << SideName(catcher.side);
    }
    const bool through = intoLeftEnd || intoRightEnd;
    // The 500 points are due once for a run from end to end. Water held off at the top or bottom
    // earns length points alone.
    EXPECT_EQ(state.score, (through ? 500 : 0) + LengthPoints(blocks)) << what;
    if (!through) {
      EXPECT_TRUE(test.Shows(c, r, TubSprite)) << what << ": no water gets in";
    }
  }
}

TEST_F(RealArtTest, BigObjectKeepsTheWaterOut) {
  constexpr int c = 7, r = 6;  // the big object covers (7..8, 6..7)
  // The eight outward sides of the two-by-two block. No catchers are laid: an unchanged picture
  // already shows that no water got in.
  const std::vector<Feed> feeds = {{0, 0, Top},       {1, 0, Top},     {1, 0, RightSide},
                                   {1, 1, RightSide}, {1, 1, Bottom},  {0, 1, Bottom},
                                   {0, 1, LeftSide},  {0, 0, LeftSide}};
  for (const Feed& feed : feeds) {
    Reset();
    test.Put(c, r, BigObjectSprite);
    FeedFrom(c + feed.dc, r + feed.dr, feed.side);
    FlowToDeadEnd();
    EXPECT_TRUE(test.Shows(c, r, BigObjectSprite))
        << "from the " << SideName(feed.side) << " of " << c + feed.dc << "," << r + feed.dr;
  }
}

TEST_F(RealArtTest, HolesCarryTheWaterOutOfTheOtherHoleOnTheSameWay) {
  // Water coming in from a side leaves the other hole by the opposite side.
  constexpr std::array<int, 5> opposite = {0, Bottom, LeftSide, Top, RightSide};
  for (int entered = 1; entered <= 2; ++entered) {
    for (Side in : Sides) {
      Reset();
      // Columns first, then rows, with entry 0 unused: hole 1 is at (4, 8) and hole 2 at (10, 4).
      // The two pictures put down next must match these positions.
      game.holes = {{0, 4, 10}, {0, 8, 4}};
      test.Put(4, 8, HoleSprite1);
      test.Put(10, 4, HoleSprite2);
      const int c0 = game.holes.HoleCol[entered], r0 = game.holes.HoleRow[entered];
      // 3 - entered turns hole 1 into 2 and 2 into 1.
      const int c1 = game.holes.HoleCol[3 - entered], r1 = game.holes.HoleRow[3 - entered];
      // The exit hole gets catchers on all four sides, the entered hole on three, since its fourth
      // holds the feeding pipe.
      for (Side side : Sides) {
        CatchAt(c1, r1, side);
        if (side != in) CatchAt(c0, r0, side);
      }
      FeedFrom(c0, r0, in);
      const int blocks = FlowToDeadEnd();
      const std::string what = "hole " + std::to_string(entered) + " from the " + SideName(in);
      for (Side side : Sides) {
        EXPECT_EQ(CaughtAt(c1, r1, side), side == opposite[in])
            << what << ", out at the " << SideName(side);
        if (side != in) {
          EXPECT_FALSE(CaughtAt(c0, r0, side)) << what << ", back out of the hole entered";
        }
      }
      // The 75 points count once for the whole passage, not once per hole.
      EXPECT_EQ(state.score, 75 + LengthPoints(blocks)) << what;
      EXPECT_EQ(state.loops, 0) << what;
    }
  }
}

TEST_F(RealArtTest, WellsLetTheWaterOutOfTheirOpeningOnly) {
  struct WellCase {
    SpriteId id;
    // Where the water starts, in pixels from the cell's ColX. It begins inside the well's own
    // cell, which is why FeedFrom is not used here.
    int waterDx;
    Direction direction;
    Side opening;
  };
  constexpr int c = 7, r = 6;
  for (const WellCase& well : {WellCase{WellSpriteLeft, 3, Left, LeftSide},
                               WellCase{WellSpriteRight, 28, Right, RightSide}}) {
    // Without a catcher only the opening is left empty. The other three sides keep their pipes, so
    // a leak there would still show.
    for (bool catcher : {true, false}) {
      Reset();
      test.Put(c, r, well.id);
      for (Side side : Sides)
        if (side != well.opening || catcher) CatchAt(c, r, side);
      game.head = {game.ColX[c] + well.waterDx, game.RowY[r] + 10, well.direction};
      PutImage(test.pc.surface, game.head.x, game.head.y, game.sprites[WaterDrop]);
      const int blocks = FlowToDeadEnd();
      const std::string what =
          std::string(SpriteTable[well.id].name) + (catcher ? " into a pipe" : " into nothing");
      for (Side side : Sides)
        EXPECT_EQ(CaughtAt(c, r, side), catcher && side == well.opening)
            << what << " " << SideName(side);
      EXPECT_EQ(state.loops, 0) << what << ": the water never crosses the pool";
      EXPECT_EQ(state.score, LengthPoints(blocks)) << what;
      if (!catcher) {
        // Both lengths are below 5, so LengthPoints gives 0 and the score expected above is 0 in
        // these two cases.
        EXPECT_EQ(blocks, well.opening == LeftSide ? 3 : 4)
            << what << ": the spout, then a dead end";
      }
    }
  }
}

TEST_F(RealArtTest, LoopsThroughTheCrossPipeBothWays) {
  struct LoopCase {
    const char* name;
    std::vector<std::tuple<int, int, SpriteId>> pieces;
    int c, r;   // the feeding pipe
    Side from;  // the side of the cross pipe it feeds
  };
  // In the first case water crosses (5, 5) to the right, turns up at (6, 5), left at (6, 4) and
  // down at (5, 4), then crosses (5, 5) again from the top into (5, 6). The second goes down
  // first, round through (5, 6), (6, 6) and (6, 5), and leaves leftwards into (4, 5).
  const std::vector<LoopCase> cases = {
      {"in from the left, over the stream from the top",
       {{5, 5, PieceSprite1},
        {6, 5, PieceSprite7},
        {6, 4, PieceSprite5},
        {5, 4, PieceSprite4},
        {5, 6, PieceSprite3}},
       5,
       5,
       LeftSide},
      {"in from the top, over the stream from the right",
       {{5, 5, PieceSprite1},
        {5, 6, PieceSprite6},
        {6, 6, PieceSprite7},
        {6, 5, PieceSprite5},
        {4, 5, PieceSprite2}},
       5,
       5,
       Top},
  };
  for (const LoopCase& loop : cases) {
    Reset();
    for (const auto& [c, r, id] : loop.pieces) test.Put(c, r, id);
    // The cell passed is the cross pipe at (5, 5). The feeding pipe lands beside it, at (4, 5) in
    // the first case and (5, 4) in the second, both free in their lists.
    FeedFrom(loop.c, loop.r, loop.from);
    const int blocks = FlowToDeadEnd();
    EXPECT_EQ(state.loops, 1) << loop.name;
    // The second crossing pays 50 once; the bends and straight pipes have no points of their own.
    EXPECT_EQ(state.score, 50 + LengthPoints(blocks)) << loop.name;
    for (const auto& [c, r, id] : loop.pieces) EXPECT_TRUE(PipeWasUsed(game, c, r)) << loop.name;
  }
}

}  // namespace
}  // namespace kelvarin::testing
