// The water on small boards of the pictures of board_game.h: moving through
// the channels, crossing its own stream, the directional pipes, the holes,
// the markers, the length score and the dead end.
#include "board/flow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "board/cells.h"
#include "board_game.h"

namespace kelvarin::testing {
namespace {

class FlowTest : public ::testing::Test {
 protected:
  BoardGame test;
  // These refer into test, which must be declared above them: members are built in the order of
  // declaration.
  Game& game = test.game;
  GameState& state = test.game.state;

  // A cleared board, a fresh play state, no tones played.
  void Reset() {
    // Assigning through state overwrites the game's own play state, so the score, loops and
    // levelOver of one case cannot leak into the next case of a loop.
    ClearBoard(game);
    state = GameState();
    test.device.tones.clear();
  }

  // The first block at (x, y), moving that way.
  void StartWater(int x, int y, Direction direction) {
    // The image is put directly, not through DrawWaterBlock, so this block earns no length points:
    // the count of blocks begins with the first step.
    game.head = {x, y, direction};
    PutImage(test.pc.surface, x, y, game.sprites[WaterDrop]);
  }
  void StartWaterInCell(int c, int r, int dx, int dy, Direction direction) {
    StartWater(game.ColX[c] + dx, game.RowY[r] + dy, direction);
  }

  int FlowToDeadEnd() { return test.FlowToDeadEnd(); }

  std::vector<int> Frequencies() const {
    std::vector<int> frequencies;
    for (const auto& [frequency, ticks] : test.device.tones) {
      EXPECT_EQ(ticks, 0.1);
      frequencies.push_back(frequency);
    }
    return frequencies;
  }
};

// The length score: 2 points for every fifth block.
double LengthPoints(int blocks) { return 2.0 * (blocks / 5); }

// Both ends are included: from 100 to 300 by 5 gives 41 tones.
std::vector<int> Rising(int from, int to, int step) {
  std::vector<int> tones;
  for (int f = from; f <= to; f += step) tones.push_back(f);
  return tones;
}

TEST_F(FlowTest, CrossesAStraightPipeInThirtyNineSteps) {
  for (SpriteId pipe : {PieceSprite2, PieceSprite8}) {  // grey and white channel
    Reset();
    test.Put(4, 5, pipe);
    test.Put(5, 5, pipe);
    // A block is 7 pixels wide, so it starts wholly left of the cell with its right edge at offset
    // -1. After 39 steps the head is at offset 32 and the right edge at 38, the cell's last
    // column, where the probe at height 13 lies within the block's rows 10 to 15.
    const int x0 = game.ColX[4] - 7;
    StartWater(x0, game.RowY[5] + 10, Right);
    for (int step = 1; step <= 39; ++step) {
      EXPECT_NE(test.CellPixel(4, 5, 38, 13), Water) << "step " << step;
      FlowStep(game);
      EXPECT_EQ(game.head.x, x0 + step);
      EXPECT_EQ(game.head.y, game.RowY[5] + 10);
    }
    EXPECT_EQ(test.CellPixel(4, 5, 38, 13), Water);
    EXPECT_FALSE(PipeWasUsed(game, 5, 5));
    EXPECT_EQ(state.score, 14) << "seven times five blocks";
    EXPECT_EQ(state.segmentCounter, 4);

    // The fortieth block reaches offset 0 of the next cell and completes the eighth group of five,
    // which brings the score to 16 and the counter back to 0.
    FlowStep(game);
    EXPECT_TRUE(PipeWasUsed(game, 5, 5)) << "a single pixel into a pipe counts";
    EXPECT_TRUE(CellHoldsWater(game, 5, 5));
    EXPECT_EQ(state.score, 16);
    EXPECT_EQ(state.segmentCounter, 0);
    EXPECT_TRUE(test.device.tones.empty());
    EXPECT_EQ(state.levelOver, 0);
  }
}

TEST_F(FlowTest, LoopThroughTheCrossPipeCountsOnce) {
  test.device.timeOfDayCost = 50;
  // In from the left, round through three bends, down across the stream and
  // out at the bottom into a dead end.
  test.Put(4, 5, PieceSprite2);
  test.Put(5, 5, PieceSprite1);
  test.Put(6, 5, PieceSprite4);  // left and top
  test.Put(6, 4, PieceSprite7);  // bottom and left
  test.Put(5, 4, PieceSprite6);  // right and bottom
  test.Put(5, 6, PieceSprite3);
  StartWaterInCell(4, 5, 0, 10, Right);
  const int blocks = FlowToDeadEnd();
  // The crossing earns 50 points and plays the rising sound once, so a second count would show in
  // the score and in the tone list as well.
  EXPECT_EQ(state.loops, 1);
  EXPECT_EQ(state.score, 50 + LengthPoints(blocks));
  EXPECT_EQ(Frequencies(), Rising(100, 300, 5));
  EXPECT_EQ(test.CellPixel(5, 6, 18, 25), Water) << "out through the bottom of the cross pipe";
  EXPECT_EQ(game.head.x, game.ColX[5] + 16);
  EXPECT_EQ(game.head.y, game.RowY[6] + 20);
}

TEST_F(FlowTest, CrossesAStreamOnlyWhereGreyChannelLiesBeyondIt) {
  struct Case {
    int beyond;
    bool crosses;
  };
  for (const Case& c : std::vector<Case>{{Grey, true}, {White, false}}) {
    Reset();
    test.Put(5, 5, PieceSprite1);
    // An old stream down the middle, at offsets 16 to 22. The water starts at offset -7 and
    // reaches 9 after 16 steps, when its right edge at 15 touches the stream; the seventeenth step
    // has to cross or fail.
    FillBox(test.pc.surface, game.ColX[5] + 16, game.RowY[5], game.ColX[5] + 22, game.RowY[5] + 25,
            Water);
    // The pixel two beyond the stream's last column decides: grey makes the step jump from 9 to
    // 16, white leaves no way on and ends the level.
    test.SetCellPixel(5, 5, 24, 10, c.beyond);
    StartWaterInCell(4, 5, 32, 10, Right);
    for (int step = 0; step < 17; ++step) FlowStep(game);
    EXPECT_EQ(state.loops, c.crosses ? 1 : 0) << c.beyond;
    EXPECT_EQ(state.levelOver, c.crosses ? 0 : 1) << c.beyond;
    if (c.crosses) {
      EXPECT_EQ(game.head.x, game.ColX[5] + 16) << "the block lies on the old stream";
      EXPECT_EQ(state.score, 50 + LengthPoints(17));
      FlowStep(game);
      EXPECT_EQ(game.head.x, game.ColX[5] + 17);
    } else {
      EXPECT_EQ(game.head.x, game.ColX[5] + 9);
      EXPECT_EQ(state.score, LengthPoints(16));
    }
  }
}

struct ArrowCase {
  SpriteId pipe;
  Direction direction;
  bool passes;
};

TEST_F(FlowTest, DirectionalPipesLetWaterThroughOneWayOnly) {
  const std::vector<ArrowCase> cases = {
      {PieceSprite9, Up, true},
      {PieceSprite9, Down, false},
      {PieceSprite10, Down, true},
      {PieceSprite10, Up, false},
  };
  for (const ArrowCase& c : cases) {
    Reset();
    test.Put(5, 4, PieceSprite3);
    test.Put(5, 5, c.pipe);
    test.Put(5, 6, PieceSprite3);
    const int farRow = c.direction == Up ? 4 : 6;
    if (c.direction == Up)
      StartWaterInCell(5, 6, 16, 20, Up);
    else
      StartWaterInCell(5, 4, 16, 0, Down);
    const int blocks = FlowToDeadEnd();
    const char* name = c.pipe == PieceSprite9 ? "rising pipe" : "falling pipe";
    // The used probe alone would be true for a single pixel at an edge, so the water must also
    // have reached the middle of the far pipe.
    EXPECT_EQ(PipeWasUsed(game, 5, farRow) && test.CellPixel(5, farRow, 16, 13) == Water, c.passes)
        << name << " direction " << c.direction;
    EXPECT_EQ(state.score, (c.passes ? 50 : 0) + LengthPoints(blocks)) << name;
    EXPECT_EQ(test.device.tones.size(), c.passes ? 5u : 0u) << name;
    EXPECT_EQ(test.CellPixel(5, 5, 16, 12), c.passes ? Water : Yellow) << name;
  }
}

TEST_F(FlowTest, RisingWaterOpensThePixelAboveTheArrow) {
  test.Put(5, 5, PieceSprite9);
  // Rising water reads the row above its head: at 13 it meets the yellow pixel at 12, scores and
  // opens 11, without which the next step would find no way on.
  StartWaterInCell(5, 5, 16, 13, Up);
  FlowStep(game);
  EXPECT_EQ(game.head.y, game.RowY[5] + 12);
  EXPECT_EQ(test.CellPixel(5, 5, 16, 11), Grey) << "the blocking pixel became channel";
  EXPECT_EQ(state.score, 50);
  FlowStep(game);
  EXPECT_EQ(game.head.y, game.RowY[5] + 11);
}

TEST_F(FlowTest, FallingWaterJumpsTheBlockingPixelBelowTheArrow) {
  test.Put(5, 5, PieceSprite10);
  // The block's lowest row is 6 + 5 = 11, so the next row holds the yellow pixel at 12. The head
  // goes to 8 and not 7, which carries the block over the blocking pixel at 13 in one step.
  StartWaterInCell(5, 5, 16, 6, Down);
  FlowStep(game);
  EXPECT_EQ(game.head.y, game.RowY[5] + 8);
  EXPECT_EQ(state.score, 50);
}

TEST_F(FlowTest, SidewaysAYellowPixelStopsTheWater) {
  SurfaceImage pipe = Pipe(OpenLeft | OpenRight);
  Dot(pipe, 20, 10, Yellow);
  test.Put(5, 5, pipe);
  StartWaterInCell(5, 5, 0, 10, Right);
  const int blocks = FlowToDeadEnd();
  // At 13 the right edge is at 19, next to the yellow pixel at 20. To water flowing sideways
  // yellow is neither channel nor marker, so it earns nothing.
  EXPECT_EQ(game.head.x, game.ColX[5] + 13);
  EXPECT_EQ(state.score, LengthPoints(blocks));
  EXPECT_EQ(test.CellPixel(5, 5, 20, 10), Yellow);
}

struct HoleCase {
  Direction direction;
  int enterDx, enterDy;  // the head, just before the marker of the hole it enters
  int exitDx, exitDy;    // where it comes out of the other one
};

TEST_F(FlowTest, HolesCarryTheWaterToTheOtherHolesExit) {
  // The water leaves on the side opposite to the one it entered by: moving right it goes in at
  // offset 5 and comes out at 25, and moving left the two change places.
  const std::vector<HoleCase> cases = {
      {Up, 16, 18, 16, 3},
      {Right, 5, 10, 25, 10},
      {Down, 16, 3, 16, 18},
      {Left, 25, 10, 5, 10},
  };
  for (int entered = 1; entered <= 2; ++entered) {
    for (const HoleCase& c : cases) {
      Reset();
      // Index 0 of both tables is unused: hole 1 is at column 3, row 8, and hole 2 at column 10,
      // row 3, the cells the two images are put in.
      game.holes = {{0, 3, 10}, {0, 8, 3}};
      test.Put(3, 8, HoleSprite1);
      test.Put(10, 3, HoleSprite2);
      const int other = 3 - entered;
      const int c0 = game.holes.HoleCol[entered], r0 = game.holes.HoleRow[entered];
      const int c1 = game.holes.HoleCol[other], r1 = game.holes.HoleRow[other];
      game.head = {game.ColX[c0] + c.enterDx, game.RowY[r0] + c.enterDy, c.direction};
      FlowStep(game);
      EXPECT_EQ(game.head.x, game.ColX[c1] + c.exitDx)
          << "hole " << entered << " dir " << c.direction;
      EXPECT_EQ(game.head.y, game.RowY[r1] + c.exitDy)
          << "hole " << entered << " dir " << c.direction;
      EXPECT_EQ(game.head.direction, c.direction);
      EXPECT_EQ(state.score, 75);
      EXPECT_EQ(test.CellPixel(c1, r1, c.exitDx, c.exitDy), Water)
          << "the block is drawn at the exit";
      const std::vector<int> tones = Frequencies();
      ASSERT_EQ(tones.size(), 15u);
      for (int f : tones) {
        EXPECT_GE(f, 75);
        EXPECT_LE(f, 374);
      }
      const int x = game.head.x, y = game.head.y;
      FlowStep(game);
      EXPECT_EQ(std::abs(game.head.x - x) + std::abs(game.head.y - y), 1) << "on the same way";
      EXPECT_EQ(game.head.direction, c.direction);
    }
  }
}

TEST_F(FlowTest, BlockedBeyondAHoleExitTheWaterMayGoBackIntoTheHole) {
  game.holes = {{0, 3, 10}, {0, 8, 3}};
  test.Put(3, 8, HoleSprite1);
  test.Put(10, 3, HoleSprite2);
  // After the exit at 25 the block's right edge is at 31, so the blocked pixel at 32 stops it at
  // once. Going left it enters hole 2 at 25 and leaves hole 1 at 5; two passages make 150 points.
  test.SetCellPixel(10, 3, 32, 10, Blocking);
  game.head = {game.ColX[3] + 5, game.RowY[8] + 10, Right};
  FlowStep(game);
  ASSERT_EQ(game.head.x, game.ColX[10] + 25);
  FlowStep(game);
  EXPECT_EQ(game.head.x, game.ColX[3] + 5) << "back through hole 2, out of hole 1 to the left";
  EXPECT_EQ(game.head.y, game.RowY[8] + 10);
  EXPECT_EQ(game.head.direction, Left);
  EXPECT_EQ(state.score, 150);
}

TEST_F(FlowTest, DeadEndEndsTheLevelInTheSameCallAfter101Tries) {
  test.Put(5, 5, PieceSprite2);
  // The channel is full behind the head and the cell ahead is empty, so no direction is open.
  FillBox(test.pc.surface, game.ColX[5], game.RowY[5] + 10, game.ColX[5] + 38, game.RowY[5] + 15,
          Water);
  game.head = {game.ColX[5] + 32, game.RowY[5] + 10, Right};
  state.score = 40;
  state.segmentCounter = 3;
  const Page before = test.pc.surface.pages[0];
  const int reads = test.device.timeOfDayReads;
  FlowStep(game);
  EXPECT_EQ(state.levelOver, 1);
  EXPECT_EQ(test.device.timeOfDayReads - reads, 101) << "one reseed for each failed try";
  EXPECT_TRUE(test.pc.surface.pages[0] == before) << "no further block";
  EXPECT_EQ(state.score, 40);
  EXPECT_EQ(state.segmentCounter, 3);

  FlowStep(game);
  EXPECT_EQ(test.device.timeOfDayReads - reads, 101) << "after the dead end a step does nothing";
  EXPECT_TRUE(test.pc.surface.pages[0] == before);
}

struct MarkerCase {
  int colour;
  double points;
  std::size_t tonesEach;
};

TEST_F(FlowTest, MarkersScoreOncePerPixelSteppedOnto) {
  const std::vector<MarkerCase> cases = {{10, 50, 5}, {6, 300, 41}};
  for (const MarkerCase& c : cases) {
    Reset();
    SurfaceImage pipe = Pipe(OpenLeft | OpenRight);
    Paint(pipe, 20, 10, 22, 10, c.colour);  // a run of three on the probe line
    Dot(pipe, 30, 12, c.colour);            // off the probe line: just painted over
    test.Put(5, 5, pipe);
    StartWaterInCell(5, 5, -7, 10, Right);
    // 39 steps take the head from -7 to 32, which carries its right edge over the markers at 20 to
    // 22. Colour 10 gives 3 * 50 + 14 = 164 points and colour 6 gives 3 * 300 + 14 = 914.
    for (int step = 0; step < 39; ++step) FlowStep(game);
    EXPECT_EQ(state.score, 3 * c.points + LengthPoints(39)) << c.colour;
    EXPECT_EQ(test.device.tones.size(), 3 * c.tonesEach) << c.colour;
    EXPECT_EQ(test.CellPixel(5, 5, 30, 12), Water);
  }
}

TEST_F(FlowTest, BonusMarkerPlaysTheRisingBonusSound) {
  SurfaceImage pipe = Pipe(OpenLeft | OpenRight);
  Dot(pipe, 20, 10, 6);
  test.Put(5, 5, pipe);
  StartWaterInCell(5, 5, 13, 10, Right);
  FlowStep(game);
  EXPECT_EQ(Frequencies(), Rising(300, 500, 5));
}

// The four sounds of the flow, each made by one step onto what sounds it:
// the rising ones tone for tone, the random ones by their number of tones
// and the range their draws span over many times of day.
struct FlowSoundCase {
  const char* name;
  // Must leave the head exactly one step from the sound, as the test takes a single step.
  void (*lay)(BoardGame& test);  // the board and the head one step before the sound
  std::size_t tones;
  int lowest, highest;
  int rise;  // 0 for a sound of random tones
};
// GoogleTest finds this by argument lookup and prints the name for a failed case; without it the
// bytes of the struct would be printed.
void PrintTo(const FlowSoundCase& c, std::ostream* out) { *out << c.name; }

void LayMarker(BoardGame& test, int colour) {
  SurfaceImage pipe = Pipe(OpenLeft | OpenRight);
  Dot(pipe, 20, 10, colour);
  test.Put(5, 5, pipe);
  // The right edge is at 13 + 6 = 19, so the next step meets the marker at 20.
  test.game.head = {test.game.ColX[5] + 13, test.game.RowY[5] + 10, Right};
}

const std::vector<FlowSoundCase> FlowSounds = {
    {"Loop",
     [](BoardGame& test) {
       Game& game = test.game;
       test.Put(5, 5, PieceSprite1);
       FillBox(test.pc.surface, game.ColX[5] + 16, game.RowY[5], game.ColX[5] + 22,
               game.RowY[5] + 25, Water);
       test.SetCellPixel(5, 5, 24, 10, Grey);
       game.head = {game.ColX[5] + 9, game.RowY[5] + 10, Right};
     },
     41, 100, 300, 5},
    {"Bonus", [](BoardGame& test) { LayMarker(test, 6); }, 41, 300, 500, 5},
    {"Marker", [](BoardGame& test) { LayMarker(test, 10); }, 5, 200, 599, 0},
    {"Hole",
     [](BoardGame& test) {
       Game& game = test.game;
       game.holes = {{0, 3, 10}, {0, 8, 3}};
       test.Put(3, 8, HoleSprite1);
       test.Put(10, 3, HoleSprite2);
       game.head = {game.ColX[3] + 5, game.RowY[8] + 10, Right};
     },
     15, 75, 374, 0},
};

class FlowSoundTest : public ::testing::TestWithParam<FlowSoundCase> {};

TEST_P(FlowSoundTest, TonesOfTheSound) {
  const FlowSoundCase& c = GetParam();
  const int times = c.rise == 0 ? 300 : 1;
  int lowest = 100000, highest = 0;
  for (int time = 0; time < times; ++time) {
    BoardGame test;
    test.device.now = time * 1'030'000LL;  // a second and three hundredths apart
    test.device.timeOfDayCost = 50;
    ClearBoard(test.game);
    c.lay(test);
    FlowStep(test.game);
    // Has to stop the test on a wrong number, because the loop below indexes the tones.
    ASSERT_EQ(test.device.tones.size(), c.tones);
    for (std::size_t i = 0; i < c.tones; ++i) {
      const auto [frequency, ticks] = test.device.tones[i];
      EXPECT_EQ(ticks, 0.1);
      if (c.rise != 0) {
        EXPECT_EQ(frequency, c.lowest + c.rise * static_cast<int>(i)) << "tone " << i;
      }
      lowest = std::min(lowest, frequency);
      highest = std::max(highest, frequency);
    }
  }
  EXPECT_GE(lowest, c.lowest);
  EXPECT_LE(highest, c.highest);
  // Drawn often enough, the random tones reach both ends of their range.
  const int margin = (c.highest - c.lowest) / 20;
  // The margin is a twentieth of the range: for the marker sound 399 / 20 = 19, so some tone must
  // be at or below 219 and some tone at or above 580.
  EXPECT_LE(lowest, c.lowest + margin);
  EXPECT_GE(highest, c.highest - margin);
}

INSTANTIATE_TEST_SUITE_P(Flow, FlowSoundTest, ::testing::ValuesIn(FlowSounds),
                         [](const ::testing::TestParamInfo<FlowSoundCase>& c) {
                           // GoogleTest needs unique names of letters, digits and underscores
                           // here, which limits the names in FlowSounds.
                           return std::string(c.param.name);
                         });

TEST_F(FlowTest, NoToneWhileSoundIsOff) {
  state.soundOff = 1;
  game.holes = {{0, 3, 10}, {0, 8, 3}};
  test.Put(3, 8, HoleSprite1);
  test.Put(10, 3, HoleSprite2);
  SurfaceImage pipe = Pipe(OpenLeft | OpenRight);
  // The water meets two bonus pixels, two marker pixels and then hole 1 in the next cell. With the
  // sound off the points still count: 600 + 100 + 75 = 775 before the length score.
  Paint(pipe, 10, 10, 11, 10, 6);
  Paint(pipe, 12, 10, 13, 10, 10);
  test.Put(2, 8, pipe);
  StartWaterInCell(2, 8, 0, 10, Right);
  const int blocks = FlowToDeadEnd();
  EXPECT_EQ(state.score, 2 * 300 + 2 * 50 + 75 + LengthPoints(blocks));
  EXPECT_TRUE(test.device.tones.empty());
}

TEST(DrawWaterBlock, EveryFifthBlockScoresTwo) {
  BoardGame test;
  test.game.head = {300, 100, Right};
  // The blocks all fall on the same place: the count goes by calls, not by distance. Block 12
  // leaves 4 points and a counter of 2.
  for (int block = 1; block <= 12; ++block) {
    DrawWaterBlock(test.game);
    EXPECT_EQ(test.game.state.score, LengthPoints(block));
    EXPECT_EQ(test.game.state.segmentCounter, block % 5);
  }
  EXPECT_EQ(test.Pixel(300, 100), Water);
  EXPECT_EQ(test.Pixel(306, 105), Water);
  EXPECT_EQ(test.Pixel(307, 105), Empty);
}

}  // namespace
}  // namespace kelvarin::testing
