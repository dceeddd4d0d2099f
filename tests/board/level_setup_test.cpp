// The furnishing of the board for each level and bonus round, read back
// from the board's pixels over many times of day, and the shifting walls'
// jumps.
#include "board/level_setup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "board/cells.h"
#include "board_game.h"

namespace kelvarin::testing {
namespace {

// A time of day for each of the set-ups tried: spread over the day.
std::int64_t DayStart(int seed) { return 6LL * 3600 * 1000000 + seed * 1234567LL; }

struct Object {
  SpriteId id;
  int c, r;
};

// What a set-up left on the board, found by matching the images cell by
// cell; every cell that no image covers must be entirely empty.
struct Survey {
  std::vector<Object> objects;
  std::vector<std::string> strays;  // cells neither empty nor covered

  int Count(SpriteId id) const {
    return static_cast<int>(std::ranges::count(objects, id, &Object::id));
  }
  int Count(std::initializer_list<SpriteId> ids) const {
    int n = 0;
    for (SpriteId id : ids) n += Count(id);
    return n;
  }
  std::vector<Object> Of(std::initializer_list<SpriteId> ids) const {
    std::vector<Object> found;
    for (const Object& o : objects)
      if (std::ranges::find(ids, o.id) != ids.end()) found.push_back(o);
    return found;
  }
};

// The board objects that set-up places, and the cells each covers.
constexpr std::array<SpriteId, 12> SetUpImages = {
    HoleSprite1,      HoleSprite2,      WallTile,        TubSprite,
    PieceSprite9,     PieceSprite10,    BigObjectSprite, SinkSprite,
    BonusPipeSprite1, BonusPipeSprite2, WellSpriteLeft,  WellSpriteRight};

struct Footprint {
  int columns, rows;
};

// Whole cells, by integer division: with columns 39 pixels wide an image of 78 counts as two, and
// one narrower than a cell would count as none.
Footprint FootprintOf(const Game& game, SpriteId id) {
  return {game.sprites[id].width / CellWidth, game.sprites[id].height / CellHeight};
}

// A well shows its image except where the first block of water stands.
bool ShowsWell(const BoardGame& test, int c, int r, SpriteId id) {
  const Game& game = test.game;
  const SurfaceImage& image = game.sprites[id];
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const int px = game.ColX[c] + x, py = game.RowY[r] + y;
      // The water block is 7 by 6 pixels and is drawn over the well, so inside it the pixel must
      // be water and elsewhere the image's own. The head must still stand where the set-up put it,
      // so a survey has to come before the water moves.
      const bool inBlock =
          px >= game.head.x && px < game.head.x + 7 && py >= game.head.y && py < game.head.y + 6;
      const int want =
          inBlock ? Water : image.pixels[static_cast<std::size_t>(y) * image.width + x];
      if (test.Pixel(px, py) != want) return false;
    }
  }
  return true;
}

Survey SurveyBoard(const BoardGame& test) {
  const Game& game = test.game;
  Survey survey;
  std::array<std::array<bool, BoardRows + 2>, BoardColumns + 2> covered{};
  // Going through the rows from the top, and through a row from the left, meets an image at its
  // top left cell first; the cells it covers are then marked and passed over, so a large object
  // counts once.
  for (int r = 1; r <= BoardRows; ++r) {
    for (int c = 1; c <= BoardColumns; ++c) {
      if (covered[c][r]) continue;
      for (SpriteId id : SetUpImages) {
        const Footprint f = FootprintOf(game, id);
        // An image that would reach past the board is ruled out before its pixels are compared.
        if (c + f.columns - 1 > BoardColumns || r + f.rows - 1 > BoardRows) continue;
        const bool well = id == WellSpriteLeft || id == WellSpriteRight;
        if (!(well ? ShowsWell(test, c, r, id) : test.Shows(c, r, id))) continue;
        survey.objects.push_back({id, c, r});
        for (int dc = 0; dc < f.columns; ++dc)
          for (int dr = 0; dr < f.rows; ++dr) covered[c + dc][r + dr] = true;
        break;
      }
      // What is left must be empty to the last pixel, so half-wiped images or loose water cannot
      // pass unseen.
      if (!covered[c][r] && !test.Shows(c, r, EmptyCell))
        survey.strays.push_back(std::to_string(c) + "," + std::to_string(r));
    }
  }
  return survey;
}

// Some object of these kinds covers cell (c, r).
bool Covers(const Game& game, const Survey& survey, int c, int r,
            std::initializer_list<SpriteId> ids) {
  for (const Object& o : survey.Of(ids)) {
    const Footprint f = FootprintOf(game, o.id);
    // Half-open in both directions: a tub at column 5 covers 5 and 6, not 7.
    if (c >= o.c && c < o.c + f.columns && r >= o.r && r < o.r + f.rows) return true;
  }
  return false;
}

// How often a feature comes: never, always, or by a chance draw.
enum Comes { Never, Always, ByChance };

struct Feature {
  Comes comes = Never;
  int count = 0;  // 0: from 2 to 4
};

struct LayoutCase {
  int level;
  Feature holes, shiftingWalls, stationaryWalls, tubs, directionalPipes, bigObjects, sink,
      bonusPipes;
};

constexpr Feature None{};
constexpr Feature Pair{Always, 1};
constexpr Feature TwoAlways{Always, 2};
constexpr Feature TwoByChance{ByChance, 2};
constexpr Feature SomeByChance{ByChance, 0};
constexpr Feature SomeAlways{Always, 0};
constexpr Feature OneSink{Always, 1};
constexpr Feature AlwaysN(int n) { return {Always, n}; }
constexpr Feature ByChanceN(int n) { return {ByChance, n}; }

// What each level has: the layout lists by layout level, the chance draws
// above levels 3, 5 and 15, the counts by the level number.
const std::vector<LayoutCase> LayoutCases = {
    // level holes shifting stationary tubs pipes big sink bonus
    {1, None, None, None, None, None, None, None, None},
    {2, None, TwoAlways, AlwaysN(3), None, None, None, None, None},
    {3, None, None, None, AlwaysN(1), None, None, None, None},
    {4, None, None, None, None, SomeByChance, AlwaysN(3), None, None},
    {5, None, None, AlwaysN(4), AlwaysN(1), SomeByChance, None, None, None},
    {6, Pair, TwoAlways, ByChanceN(4), None, SomeByChance, AlwaysN(3), None, SomeByChance},
    {7, None, TwoByChance, ByChanceN(4), AlwaysN(3), SomeByChance, None, None, SomeByChance},
    {8, None, TwoByChance, ByChanceN(4), None, SomeByChance, AlwaysN(3), None, SomeByChance},
    {9, Pair, TwoAlways, ByChanceN(4), None, SomeByChance, None, None, SomeByChance},
    {10, None, TwoByChance, AlwaysN(6), AlwaysN(3), SomeByChance, None, OneSink, SomeAlways},
    {11, None, TwoAlways, ByChanceN(6), None, SomeByChance, AlwaysN(3), None, SomeByChance},
    {12, Pair, TwoAlways, AlwaysN(6), AlwaysN(3), SomeByChance, None, OneSink, SomeByChance},
    {45, None, TwoByChance, AlwaysN(6), AlwaysN(3), SomeByChance, None, None, SomeByChance},
    {50, None, TwoByChance, AlwaysN(6), AlwaysN(3), SomeByChance, None, OneSink, SomeByChance},
    {70, None, TwoByChance, ByChanceN(6), ByChanceN(3), SomeByChance, None, None, SomeByChance},
    {125, None, TwoByChance, ByChanceN(6), ByChanceN(3), SomeByChance, None, None, SomeByChance},
};

// Whether a count seen fits the feature; records whether it came.
bool Fits(const Feature& feature, int seen, std::set<bool>& came) {
  // Noted before the count is judged. After all the seeds, a set holding both values shows that
  // the feature sometimes came and sometimes did not, and a set of one value that it did not vary.
  came.insert(seen > 0);
  const bool rightCount = feature.count == 0 ? seen >= 2 && seen <= 4 : seen == feature.count;
  switch (feature.comes) {
    case Never:
      return seen == 0;
    case Always:
      return rightCount;
    case ByChance:
      // A chance feature that comes must still have its right count: with ByChanceN(4), 0 and 4
      // fit but 3 does not.
      return seen == 0 || rightCount;
  }
  return false;
}

struct Range {
  int firstCol, lastCol, firstRow, lastRow;
  // Both ends are allowed, and what is tested is the object's top left cell, not its whole
  // footprint.
  bool Holds(const Object& o) const {
    return o.c >= firstCol && o.c <= lastCol && o.r >= firstRow && o.r <= lastRow;
  }
};

// Where each kind of object is searched for.
struct SearchArea {
  SpriteId id;
  Range range;
};

// The margins leave room for what an object covers and for the cells kept free beside it. A tub at
// column 12 covers 12 and 13 and has 14 beyond it; at column 2 it has 1 before it. Directional
// pipes keep to rows 2 to 9, so the cells above and below them are on the board. The wells are
// absent, because their range depends on the way they face.
constexpr std::array<SearchArea, 10> SearchAreas = {{
    {HoleSprite1, {2, 7, 6, 9}},
    {HoleSprite2, {8, 12, 2, 5}},
    {WallTile, {1, 14, 1, 10}},
    {TubSprite, {2, 12, 1, 10}},
    {PieceSprite9, {1, 14, 2, 9}},
    {PieceSprite10, {1, 14, 2, 9}},
    {BigObjectSprite, {2, 12, 2, 9}},
    {SinkSprite, {3, 12, 1, 9}},
    {BonusPipeSprite1, {2, 13, 2, 9}},
    {BonusPipeSprite2, {2, 13, 2, 9}},
}};

// The array behind each list lives as long as the list itself, which at namespace scope is the
// whole run, so the lists may be passed on by value.
constexpr std::initializer_list<SpriteId> Holes = {HoleSprite1, HoleSprite2};
constexpr std::initializer_list<SpriteId> DirectionalPipes = {PieceSprite9, PieceSprite10};
constexpr std::initializer_list<SpriteId> BonusPipes = {BonusPipeSprite1, BonusPipeSprite2};

// The set-up's own promises about the cells next to what it placed, as far
// as the objects placed before it go.
void ExpectRoomAround(const Game& game, const Survey& survey, const std::string& where) {
  for (const Object& tub : survey.Of({TubSprite})) {
    // The tub fills its own column and the next, so its neighbours are one before and two after.
    for (int c : {tub.c - 1, tub.c + 2})
      EXPECT_FALSE(Covers(game, survey, c, tub.r, {HoleSprite1, HoleSprite2, WallTile, TubSprite}))
          << where << ": beyond the tub at " << tub.c << "," << tub.r;
  }
  for (const Object& pipe : survey.Of(DirectionalPipes)) {
    for (int r : {pipe.r - 1, pipe.r + 1})
      EXPECT_FALSE(
          Covers(game, survey, pipe.c, r,
                 {HoleSprite1, HoleSprite2, WallTile, TubSprite, PieceSprite9, PieceSprite10}))
          << where << ": beside the directional pipe at " << pipe.c << "," << pipe.r;
  }
  for (const Object& sink : survey.Of({SinkSprite})) {
    for (int c : {sink.c - 1, sink.c, sink.c + 1})
      EXPECT_FALSE(Covers(game, survey, c, sink.r + 1,
                          {HoleSprite1, HoleSprite2, WallTile, TubSprite, PieceSprite9,
                           PieceSprite10, BigObjectSprite}))
          << where << ": below the sink at " << sink.c << "," << sink.r;
  }
}

// The well, placed last, keeps its opening and the cells beside it empty,
// and the first block stands in its opening.
void ExpectWell(BoardGame& test, const Survey& survey, const std::string& where) {
  Game& game = test.game;
  const std::vector<Object> wells = survey.Of({WellSpriteLeft, WellSpriteRight});
  // Stops here if the well is missing or doubled, since the lines below use the first entry. It
  // returns from this function alone, so the caller goes on.
  ASSERT_EQ(wells.size(), 1u) << where;
  const Object& well = wells[0];
  const bool left = well.id == WellSpriteLeft;
  // The side towards the opening needs a free column on the board: facing left the well starts at
  // column 2, facing right it goes no further than 12.
  const Range range = left ? Range{2, 14, 2, 9} : Range{1, 12, 2, 9};
  EXPECT_TRUE(range.Holds(well)) << where;
  const int opening = left ? well.c - 1 : well.c + 1;
  for (int r : {well.r - 1, well.r, well.r + 1})
    EXPECT_TRUE(test.Shows(opening, r, EmptyCell)) << where << ": by the well's opening, row " << r;
  // The block is 7 wide, so it covers offsets 3 to 9 in a left-facing well and 28 to 34 in a
  // right-facing one, near the side it leaves by.
  EXPECT_EQ(game.head.x, game.ColX[well.c] + (left ? 3 : 28)) << where;
  EXPECT_EQ(game.head.y, game.RowY[well.r] + 10) << where;
  EXPECT_EQ(game.head.direction, left ? Left : Right) << where;
}

void ExpectRecords(const Game& game, const Survey& survey, const std::string& where) {
  if (survey.Count(HoleSprite1) == 1) {
    const Object h1 = survey.Of({HoleSprite1})[0], h2 = survey.Of({HoleSprite2})[0];
    EXPECT_EQ(game.holes.HoleCol[1], h1.c) << where;
    EXPECT_EQ(game.holes.HoleRow[1], h1.r) << where;
    EXPECT_EQ(game.holes.HoleCol[2], h2.c) << where;
    EXPECT_EQ(game.holes.HoleRow[2], h2.r) << where;
  }
  if (game.state.shiftingWalls == 1) {
    // Wall tiles look alike, so the pixels cannot tell which walls are the shifting ones. The
    // records are tested against the tiles instead: they must name two different cells, and both
    // cells must show a wall.
    EXPECT_NE(std::pair(game.walls.WallCol[1], game.walls.WallRow[1]),
              std::pair(game.walls.WallCol[2], game.walls.WallRow[2]))
        << where;
    for (int wall = 1; wall <= 2; ++wall)
      EXPECT_TRUE(
          Covers(game, survey, game.walls.WallCol[wall], game.walls.WallRow[wall], {WallTile}))
          << where << ": shifting wall " << wall;
  }
  if (game.state.sinkLevel == 1) {
    ASSERT_EQ(survey.Count(SinkSprite), 1) << where;
    EXPECT_EQ(game.sink.SinkCol, survey.Of({SinkSprite})[0].c) << where;
    EXPECT_EQ(game.sink.SinkRow, survey.Of({SinkSprite})[0].r) << where;
  }
  for (const SearchArea& area : SearchAreas)
    for (const Object& o : survey.Of({area.id}))
      EXPECT_TRUE(area.range.Holds(o))
          << where << ": image " << area.id << " at " << o.c << "," << o.r;
}

// Chance features must be seen both to come and to stay away in this many set-ups. One with a
// chance of 1 in 10 would fail to come in all 60 with a probability of 0.9 to the power 60, about
// 0.002. The times of day are fixed, so a run can be repeated with the same outcome.
constexpr int Seeds = 60;

TEST(SetUpBoard, EachLevelHasTheObjectsOfItsLists) {
  for (const LayoutCase& level : LayoutCases) {
    // One set for each feature, in the order of the array features below; the two must stay in
    // step.
    std::array<std::set<bool>, 8> came;
    for (int seed = 0; seed < Seeds; ++seed) {
      BoardGame test(DayStart(seed));
      // Makes the clock move on with its reads, unlike in the draw-order test below, where it
      // stands still.
      test.device.timeOfDayCost = 50;
      Game& game = test.game;
      game.state.level = level.level;
      SetUpBoard(game);
      const Survey survey = SurveyBoard(test);
      const std::string where =
          "level " + std::to_string(level.level) + " seed " + std::to_string(seed);
      // The message is built only when the check fails, so front() is not called on an empty list.
      EXPECT_TRUE(survey.strays.empty()) << where << ": stray pixels in " << survey.strays.front();

      // The state holds a flag, 1 for a pair of shifting walls, and both kinds of wall use the
      // same tile. At level 6, six tiles less 2 * 1 leave the four stationary walls.
      const int shifting = 2 * game.state.shiftingWalls;
      const int stationary = survey.Count(WallTile) - shifting;
      EXPECT_EQ(survey.Count(HoleSprite1), survey.Count(HoleSprite2)) << where;
      EXPECT_TRUE(Fits(level.holes, survey.Count(HoleSprite1), came[0])) << where << ": holes";
      EXPECT_TRUE(Fits(level.shiftingWalls, shifting, came[1])) << where << ": shifting walls";
      EXPECT_TRUE(Fits(level.stationaryWalls, stationary, came[2]))
          << where << ": " << stationary << " walls";
      EXPECT_TRUE(Fits(level.tubs, survey.Count(TubSprite), came[3])) << where << ": tubs";
      EXPECT_TRUE(Fits(level.directionalPipes, survey.Count(DirectionalPipes), came[4]))
          << where << ": directional pipes";
      EXPECT_TRUE(Fits(level.bigObjects, survey.Count(BigObjectSprite), came[5]))
          << where << ": big objects";
      EXPECT_TRUE(Fits(level.sink, survey.Count(SinkSprite), came[6])) << where << ": sink";
      EXPECT_EQ(game.state.sinkLevel, survey.Count(SinkSprite)) << where;
      EXPECT_TRUE(Fits(level.bonusPipes, survey.Count(BonusPipes), came[7]))
          << where << ": bonus pipes";
      ExpectRecords(game, survey, where);
      ExpectRoomAround(game, survey, where);
      ExpectWell(test, survey, where);
    }
    const std::array<Feature, 8> features = {
        level.holes, level.shiftingWalls,    level.stationaryWalls,
        level.tubs,  level.directionalPipes, level.bigObjects,
        level.sink,  level.bonusPipes};
    for (std::size_t f = 0; f < features.size(); ++f) {
      if (features[f].comes != ByChance) continue;
      EXPECT_EQ(came[f].size(), 2u) << "level " << level.level << ": chance feature " << f
                                    << " came every time or never in " << Seeds << " set-ups";
    }
  }
}

TEST(SetUpBoard, BothWellFacingsOccurAndRightIsMoreFrequent) {
  int left = 0, right = 0;
  for (int seed = 0; seed < 200; ++seed) {
    BoardGame test(DayStart(seed));
    test.device.timeOfDayCost = 50;
    test.game.state.level = 1;
    SetUpBoard(test.game);
    (test.game.head.direction == Left ? left : right) += 1;
  }
  EXPECT_GT(left, 0);
  EXPECT_GT(right, left);
}

struct BonusRoundCase {
  int level;
  bool pipes;      // directional pipes: always above level 3
  bool bonus;      // bonus pipes: always from level 6
  bool tubChance;  // tubs only by the draw above level 15
};

TEST(SetUpBoard, BonusRoundHasNoHolesWallsOrSinkAndOneBigObject) {
  // Levels 10 and 12 always have three tubs and a sink in an ordinary round, and 12 a pair of
  // holes; here the same levels must have none.
  const std::vector<BonusRoundCase> cases = {
      {3, false, false, false}, {5, true, false, false}, {10, true, true, false},
      {12, true, true, false},  {20, true, true, true},  {46, true, true, true},
  };
  for (const BonusRoundCase& round : cases) {
    std::set<bool> tubsCame;
    for (int seed = 0; seed < Seeds; ++seed) {
      BoardGame test(DayStart(seed));
      test.device.timeOfDayCost = 50;
      Game& game = test.game;
      game.state.level = round.level;
      game.state.bonusRound = 1;
      // Set beforehand so that the checks for 0 below show that the set-up clears both flags and
      // does not merely leave them alone.
      game.state.shiftingWalls = 1;  // left over from the level before
      game.state.sinkLevel = 1;
      SetUpBoard(game);
      const Survey survey = SurveyBoard(test);
      const std::string where =
          "bonus round at level " + std::to_string(round.level) + " seed " + std::to_string(seed);
      EXPECT_TRUE(survey.strays.empty()) << where;
      EXPECT_EQ(game.state.shiftingWalls, 0) << where;
      EXPECT_EQ(game.state.sinkLevel, 0) << where;
      EXPECT_EQ(survey.Count(Holes), 0) << where;
      EXPECT_EQ(survey.Count(WallTile), 0) << where;
      EXPECT_EQ(survey.Count(SinkSprite), 0) << where;
      EXPECT_EQ(survey.Count(BigObjectSprite), 1) << where;
      const int pipes = survey.Count(DirectionalPipes);
      EXPECT_TRUE(round.pipes ? pipes >= 2 && pipes <= 4 : pipes == 0) << where << ": " << pipes;
      const int bonus = survey.Count(BonusPipes);
      EXPECT_TRUE(round.bonus ? bonus >= 2 && bonus <= 4 : bonus == 0) << where << ": " << bonus;
      const int tubs = survey.Count(TubSprite);
      // No tubs is always allowed; three are allowed only where the draw above level 15 applies,
      // and then both outcomes must turn up over the seeds.
      EXPECT_TRUE(tubs == 0 || (round.tubChance && tubs == 3)) << where << ": " << tubs;
      tubsCame.insert(tubs > 0);
      ExpectRoomAround(game, survey, where);
      ExpectWell(test, survey, where);
    }
    if (round.tubChance) {
      EXPECT_EQ(tubsCame.size(), 2u) << "level " << round.level;
    }
  }
}

TEST(SetUpBoard, FirstLevelDrawsInTheOrderOfItsSteps) {
  // On an empty board each search succeeds at once, so the set-up draws:
  // the unused value, the well's facing, its column and its row, each after
  // a reseed. The clock stands still, so a second machine can make the
  // same draws.
  for (int seed = 0; seed < 20; ++seed) {
    BoardGame test(DayStart(seed));
    test.game.state.level = 1;
    SetUpBoard(test.game);

    // A second device at the same time of day gives the shadow machine the same seeds, and it
    // draws without a board.
    FakeDevice host;
    host.dayStart = DayStart(seed);
    Machine shadow(host);
    const auto draw = [&](int a, int b) {
      ReseedFromClock(shadow);
      return RandomInt(shadow, a, b);
    };
    // The value is thrown away but must be drawn, as it moves the random state on for the three
    // draws that follow.
    draw(1, 4);
    const bool left = draw(1, 2) == 1;
    // The column's range depends on the facing, so the facing has to be drawn first: 2 to 14
    // leaves a column to the left for the opening, and 1 to 12 leaves one to the right.
    const int c = left ? draw(2, 14) : draw(1, 12);
    const int r = draw(2, 9);
    EXPECT_EQ(test.device.timeOfDayReads, 4) << seed;
    EXPECT_EQ(test.game.head.direction, left ? Left : Right) << seed;
    EXPECT_EQ(test.game.head.x, test.game.ColX[c] + (left ? 3 : 28)) << seed;
    EXPECT_EQ(test.game.head.y, test.game.RowY[r] + 10) << seed;
    // Equal states at the end show that the set-up made no further draw after the row.
    EXPECT_EQ(test.pc.clock.randomState, shadow.clock.randomState) << seed;
  }
}

struct LayoutLevelCase {
  int level, layout;
};

// Levels up to 42 stand for themselves. From 43 to 82 the level drops by 40, so 43 gives 3 and 82
// gives 42. From 83 it drops by 80, so 83 gives 3 again and 123 gives 43, with no further fold:
// 200 gives 120.
TEST(LayoutLevel, FoldsLevelsIntoTheLayoutLists) {
  const std::vector<LayoutLevelCase> cases = {
      {1, 1}, {42, 42}, {43, 3}, {45, 5}, {82, 42}, {83, 3}, {122, 42}, {123, 43}, {200, 120},
  };
  for (const LayoutLevelCase& c : cases) EXPECT_EQ(LayoutLevel(c.level), c.layout) << c.level;
}

// A board for the wall jumps: two shifting walls on a board full of pipes
// except for the cells given.
class ShiftWallsTest : public ::testing::Test {
 protected:
  // The walls go in last, over the pipes put at (1, 1) and (14, 10), so those two cells must not
  // be among the free ones.
  void FillBoardExcept(BoardGame& test, const std::vector<std::pair<int, int>>& free) {
    for (int c = 1; c <= BoardColumns; ++c)
      for (int r = 1; r <= BoardRows; ++r)
        if (std::ranges::find(free, std::pair(c, r)) == free.end()) test.Put(c, r, PieceSprite2);
    PutWall(test, 1, 1, 1);
    PutWall(test, 2, 14, 10);
  }
  // Sets the picture and the record together, because the two have to agree before a jump and the
  // tests compare both after it.
  void PutWall(BoardGame& test, int wall, int c, int r) {
    test.Put(c, r, WallTile);
    test.game.walls.WallCol[wall] = c;
    test.game.walls.WallRow[wall] = r;
  }
  // The cells the jumps draw, one a try, made again on a second machine
  // with the clock standing at the same moment.
  std::vector<std::pair<int, int>> JumpDraws(std::int64_t dayStart, int tries) {
    FakeDevice host;
    host.dayStart = dayStart;
    Machine shadow(host);
    std::vector<std::pair<int, int>> cells;
    for (int i = 0; i < tries; ++i) {
      ReseedFromClock(shadow);
      // The column is drawn in a statement of its own because the order in which two arguments are
      // worked out is not fixed, and the column must come before the row. Row 11 is outside the
      // range drawn.
      const int c = RandomInt(shadow, 1, 14);
      cells.emplace_back(c, RandomInt(shadow, 1, 10));
    }
    return cells;
  }
  // A time of day at which try number `nth` draws a cell, not one of the
  // walls', that no earlier try drew.
  std::int64_t FirstDrawnOnTry(int nth, std::pair<int, int>& cell) {
    for (int seed = 0;; ++seed) {
      const std::vector<std::pair<int, int>> draws = JumpDraws(DayStart(seed), nth);
      cell = draws.back();
      // The last draw is left out of the search, so not finding the cell gives draws.end() - 1. A
      // cell drawn earlier would be taken on that earlier try, and a wall's own cell could not be
      // left empty.
      const bool fresh = std::find(draws.begin(), draws.end() - 1, cell) == draws.end() - 1;
      if (fresh && cell != std::pair(1, 1) && cell != std::pair(14, 10)) return DayStart(seed);
    }
  }
};

TEST_F(ShiftWallsTest, WallsJumpOnlyOntoEmptyCells) {
  BoardGame test(DayStart(3));
  test.device.timeOfDayCost = 50;
  Game& game = test.game;
  const std::vector<std::pair<int, int>> free = {{3, 3}, {7, 2}, {12, 9}, {5, 10}, {9, 6}};
  FillBoardExcept(test, free);
  std::set<std::pair<int, int>> visited;
  for (int jump = 0; jump < 40; ++jump) {
    ShiftWalls(game);
    std::set<std::pair<int, int>> walls;
    for (int wall = 1; wall <= 2; ++wall) {
      const std::pair cell(game.walls.WallCol[wall], game.walls.WallRow[wall]);
      EXPECT_TRUE(test.Shows(cell.first, cell.second, WallTile));
      walls.insert(cell);
      visited.insert(cell);
    }
    EXPECT_EQ(walls.size(), 2u);
    int pipes = 0, empty = 0;
    for (int c = 1; c <= BoardColumns; ++c) {
      for (int r = 1; r <= BoardRows; ++r) {
        pipes += test.Shows(c, r, PieceSprite2);
        empty += test.Shows(c, r, EmptyCell);
      }
    }
    // 14 * 11 = 154 cells less five free ones and two walls leave 147 pipes; a jump changes which
    // cells are free but not how many.
    EXPECT_EQ(pipes, BoardColumns * BoardRows - 7) << "no pipe is ever taken";
    EXPECT_EQ(empty, 5) << "a wall leaves an empty cell behind";
  }
  for (const auto& cell : free)
    EXPECT_TRUE(visited.contains(cell)) << cell.first << "," << cell.second;
}

TEST_F(ShiftWallsTest, GivesUpAfter120TriesSharedByBothWalls) {
  BoardGame test;
  FillBoardExcept(test, {});
  const Page before = test.pc.surface.pages[0];
  ShiftWalls(test.game);
  // With no free cell both walls fail; a count of its own for each wall would give 240 reads.
  EXPECT_EQ(test.device.timeOfDayReads, 120) << "one reseed a try, before the column";
  EXPECT_TRUE(test.pc.surface.pages[0] == before);
  EXPECT_EQ(test.game.walls.WallCol[1], 1);
  EXPECT_EQ(test.game.walls.WallCol[2], 14);
}

TEST_F(ShiftWallsTest, ACellDrawnOnThe120thTryIsNotTaken) {
  std::pair<int, int> cell;
  // FirstDrawnOnTry fills cell here and FillBoardExcept below needs it, so the order of these
  // lines matters.
  BoardGame test(FirstDrawnOnTry(120, cell));
  FillBoardExcept(test, {cell});
  ShiftWalls(test.game);
  // The cell is empty and is drawn, yet the wall stays: the last useful try is the 119th.
  EXPECT_TRUE(test.Shows(cell.first, cell.second, EmptyCell));
  EXPECT_EQ(test.game.walls.WallCol[1], 1);
  EXPECT_EQ(test.game.walls.WallRow[1], 1);
}

TEST_F(ShiftWallsTest, AWallThatJumpsOnThe119thTryLeavesTheOtherNoTry) {
  std::pair<int, int> cell;
  BoardGame test(FirstDrawnOnTry(119, cell));
  FillBoardExcept(test, {cell});
  ShiftWalls(test.game);
  EXPECT_TRUE(test.Shows(cell.first, cell.second, WallTile));
  EXPECT_EQ(std::pair(test.game.walls.WallCol[1], test.game.walls.WallRow[1]), cell);
  EXPECT_TRUE(test.Shows(1, 1, EmptyCell)) << "the cell wall 1 left";
  EXPECT_EQ(std::pair(test.game.walls.WallCol[2], test.game.walls.WallRow[2]), std::pair(14, 10));
  // 119 reads belong to wall 1 and one more to wall 2, whose draw comes too late to count.
  EXPECT_EQ(test.device.timeOfDayReads, 120);
}

}  // namespace
}  // namespace kelvarin::testing
