// The planner's ways, on boards drawn by hand: every way must be one the
// water can really run, cell to cell.
#include "route.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace kelvarin::bot {
namespace {

// Joins the sides into one bit mask, the form Shape.open takes. An empty list gives 0, a shape
// with no openings.
constexpr int Open(std::initializer_list<Side> sides) {
  int open = 0;
  for (Side side : sides) open |= Bit(side);
  return open;
}

// Only the kind is set. The other fields keep their defaults, so a test adds just the walls, holes
// or sink it needs.
PlanBoard EmptyBoard() {
  PlanBoard board;
  for (CellView& view : board.cells) view.kind = CellKind::Empty;
  return board;
}

// Overwrites the opening mask too, so leaving out open closes the cell. The hole number is not
// touched and has to be set separately.
void Put(PlanBoard& board, Cell cell, CellKind kind, int open = 0) {
  board[cell].kind = kind;
  board[cell].shape.open = open;
}

// The water leaves each step by its exit into the next step's entry.
void ExpectRunnable(const PlanBoard& board, const Route& route, Cell from, Side moving) {
  // front() needs a step to exist. A failed assertion leaves only this helper, and the calling
  // test carries on.
  ASSERT_FALSE(route.steps.empty());
  EXPECT_EQ(route.steps.front().cell, from);
  // The entry is the side the water comes in by: water moving Right enters by Left.
  EXPECT_EQ(route.steps.front().entry, Opposite(moving));
  // Written as i + 1 < size so that a short route cannot wrap the unsigned count. The last step
  // has no follower, so its next cell is not checked.
  for (std::size_t i = 0; i + 1 < route.steps.size(); ++i) {
    const Step& step = route.steps[i];
    const Step& next = route.steps[i + 1];
    EXPECT_EQ(step.next, next.cell) << "step " << i;
    EXPECT_EQ(next.entry, Opposite(step.exit)) << "step " << i;
    // A hole is the exception, because its water continues beside the other hole and not beside
    // the cell it entered.
    if (board[step.cell].kind != CellKind::Hole) {
      EXPECT_EQ(step.next, Beside(step.cell, step.exit)) << "step " << i;
    }
  }
  for (const Step& step : route.steps) {
    EXPECT_TRUE(OnBoard(step.cell));
    EXPECT_NE(step.entry, step.exit);
    const long uses =
        std::count_if(route.steps.begin(), route.steps.end(), [&](const Step& s) { return s.cell == step.cell; });
    // This holds for a cross pipe as well: a planned way may not cross itself.
    EXPECT_EQ(uses, 1) << "cell (" << step.cell.c << "," << step.cell.r << ") used twice";
    // Only empty cells need a piece from the player; pipes, holes and the sink are already there.
    EXPECT_EQ(step.needsPiece, board[step.cell].kind == CellKind::Empty);
  }
}

// A new generator with a fixed seed on each call makes the planned way repeatable and independent
// of the order the tests run in.
Route Plan(const PlanBoard& board, Cell from, Side moving, double target, std::vector<Cell> taken = {}) {
  std::mt19937 random(7);
  PlanRequest request;
  request.from = from;
  request.moving = moving;
  request.target = target;
  request.taken = std::move(taken);
  return PlanRoute(board, request, random);
}

TEST(RouteTest, WayOverAnEmptyBoardReachesItsTargetAndRuns) {
  const PlanBoard board = EmptyBoard();
  // The taken cell (4, 6) is the one behind the start, as the water arrives from there moving
  // Right.
  const Route route = Plan(board, {5, 6}, Right, 300, {{4, 6}});
  ExpectRunnable(board, route, {5, 6}, Right);
  EXPECT_GE(route.points, 300);
  // On an empty board no cell is ready-made, so the pieces needed equal the steps.
  EXPECT_EQ(route.pieces, static_cast<int>(route.steps.size()));
}

TEST(RouteTest, WayNeverRunsOverWallsOrOffTheBoard) {
  PlanBoard board = EmptyBoard();
  // The wall spans the full width, so a way starting at (1, 1) has only rows 1 and 2.
  for (int c = 1; c <= Columns; ++c) Put(board, {c, 3}, CellKind::Blocked);
  const Route route = Plan(board, {1, 1}, Right, 1000);
  ExpectRunnable(board, route, {1, 1}, Right);
  for (const Step& step : route.steps) EXPECT_LT(step.cell.r, 3);
  // No cell may be used twice, so the way can have at most 2 x 14 = 28 steps.
  EXPECT_LE(route.steps.size(), 28u) << "two rows of fourteen";
}

TEST(RouteTest, SinkLevelWayEndsInTheSinkFromBelow) {
  PlanBoard board = EmptyBoard();
  board.sinkLevel = true;
  board.sink = {9, 2};
  Put(board, board.sink, CellKind::Sink, Open({Down}));
  const Route route = Plan(board, {3, 8}, Left, 250);
  ExpectRunnable(board, route, {3, 8}, Left);
  // Has to stop the test on failure, since the checks below read the last two steps. A way from
  // (3, 8) to (9, 2) has at least two.
  ASSERT_TRUE(route.endsInSink);
  EXPECT_EQ(route.steps.back().cell, board.sink);
  EXPECT_EQ(route.steps.back().entry, Down);
  EXPECT_EQ(route.steps[route.steps.size() - 2].cell, Beside(board.sink, Down));
  EXPECT_GE(route.points, 250);
}

TEST(RouteTest, SinkThatCannotBeEnteredFromBelowGivesNoWayIntoIt) {
  PlanBoard board = EmptyBoard();
  board.sinkLevel = true;
  board.sink = {9, 2};
  Put(board, board.sink, CellKind::Sink, Open({Down}));
  // The sink opens only downwards, so (9, 3) is its one approach. With a well there the planner
  // may still return a way, but not one that ends in the sink.
  Put(board, {9, 3}, CellKind::Well, Open({Left}));  // the well took the cell below the sink
  const Route route = Plan(board, {8, 3}, Left, 100, {{9, 3}});
  EXPECT_FALSE(route.endsInSink);
}

TEST(RouteTest, WayThroughAHoleGoesOnFromTheOtherHole) {
  PlanBoard board = EmptyBoard();
  // The start is walled in but for hole 1 to its right.
  for (int r = 1; r <= Rows; ++r) Put(board, {3, r}, CellKind::Blocked);
  board.hasHoles = true;
  // Hole numbers start at 1 while this array starts at 0, so holes[0] is hole 1. It replaces the
  // blocked cell (3, 6), which is why the wall has to be put down first.
  board.holes = {Cell{3, 6}, Cell{10, 3}};
  Put(board, board.holes[0], CellKind::Hole, Open({Up, Right, Down, Left}));
  board[board.holes[0]].hole = 1;
  Put(board, board.holes[1], CellKind::Hole, Open({Up, Right, Down, Left}));
  board[board.holes[1]].hole = 2;
  const Route route = Plan(board, {1, 6}, Right, 400);
  ExpectRunnable(board, route, {1, 6}, Right);
  const auto hole = std::find_if(route.steps.begin(), route.steps.end(),
                                 [&](const Step& step) { return step.cell == board.holes[0]; });
  // Stops the test before the iterator is read, which would be invalid if no step used the hole.
  ASSERT_NE(hole, route.steps.end()) << "the only way on is through the hole";
  // If the water leaves by the right, for example, the next cell must be (11, 3), beside hole 2 at
  // (10, 3).
  EXPECT_EQ(hole->next, Beside(board.holes[1], hole->exit));
  EXPECT_GE(route.points, 400);
}

TEST(RouteTest, WayUsesTheBoardsOwnPipesOnlyTheWayTheyRun) {
  PlanBoard board = EmptyBoard();
  for (int c = 1; c <= Columns; ++c)
    if (c != 7) Put(board, {c, 5}, CellKind::Blocked);
  Put(board, {7, 5}, CellKind::FixedPipe, Open({Up, Down}));  // the one way down
  // More than the four rows above the wall are worth.
  const Route route = Plan(board, {7, 1}, Down, 1000);
  ExpectRunnable(board, route, {7, 1}, Down);
  // Without this flag a way that never reached (7, 5) would pass, since the loop would check
  // nothing.
  bool through = false;
  for (const Step& step : route.steps) {
    if (!(step.cell == Cell{7, 5})) continue;
    through = true;
    EXPECT_EQ(step.entry, Up);
    EXPECT_EQ(step.exit, Down);
  }
  EXPECT_TRUE(through);
}

TEST(RouteTest, PieceFitsOnlyTheJoinItMakes) {
  Shape bend;
  bend.open = Open({Left, Down});
  // The join is the same in both directions, so entry and exit may be swapped.
  EXPECT_TRUE(Fits(bend, Left, Down));
  EXPECT_TRUE(Fits(bend, Down, Left));
  EXPECT_FALSE(Fits(bend, Left, Right));
  // -1 means there is no way out, here because the bend has no opening at the top to enter by.
  EXPECT_EQ(ExitFor(bend, Up), -1);

  Shape cross;
  cross.open = Open({Up, Right, Down, Left});
  EXPECT_TRUE(Fits(cross, Left, Right));
  EXPECT_FALSE(Fits(cross, Left, Up)) << "water goes straight across a cross pipe";
}

TEST(RouteTest, DirectionalPipeLetsWaterThroughOneWayOnly) {
  Shape rising;
  rising.open = Open({Up, Down});
  rising.oneWay = OneWay::UpOnly;
  // The arguments are entry side, then exit side: rising water comes in at the bottom and leaves
  // at the top.
  EXPECT_TRUE(Fits(rising, Down, Up));
  EXPECT_FALSE(Fits(rising, Up, Down));
  // The copy keeps the same openings, so only the one-way rule can make the results differ.
  Shape falling = rising;
  falling.oneWay = OneWay::DownOnly;
  EXPECT_TRUE(Fits(falling, Up, Down));
  EXPECT_FALSE(Fits(falling, Down, Up));
}

TEST(RouteTest, StraightAcrossIsWorthMoreThanStraightDown) {
  const Shape plain;
  EXPECT_GT(StepPoints(plain, Left, Right), StepPoints(plain, Up, Down));
  Shape marked = plain;
  marked.horizontalMarkers = 300;
  // Markers are added in full on top of the plain value of a pass from side to side.
  EXPECT_DOUBLE_EQ(StepPoints(marked, Left, Right), StepPoints(plain, Left, Right) + 300);
}

TEST(RouteTest, DrawsGrowWithTheJoinThatIsWantedMost) {
  Route route;
  route.demand = {0, 0, 3, 0, 0, 0};  // three of one bend
  const double threeBends = route.Draws();
  // Both demands total three pieces, so the difference in draws comes only from how they are
  // spread over the six joins.
  route.demand = {1, 1, 1, 0, 0, 0};
  EXPECT_LT(route.Draws(), threeBends) << "a mix of joins comes sooner than one join three times";
}

}  // namespace
}  // namespace kelvarin::bot
