/*
 * Looks for a good way for the water by a depth-first search with random order and a limit on
 * cells tried. PlanRoute runs a RouteSearch, whose Visit picks a handler by the kind of cell; the
 * handler adds a step and calls Visit again through GoOn, which undoes the step on the way back.
 * The current path and the used cells are shared by the whole recursion, so each change to them
 * must be reversed. Offer copies the path when it beats the best so far.
 */
#include "route.h"

#include <algorithm>
#include <tuple>

namespace kelvarin::bot {

namespace {

// Two points every five blocks, one block a pixel of the way.
constexpr double PointsPerPixel = 2.0 / 5.0;
constexpr double HalfWidth = 19.5;  // pixels across half a cell, left to right
constexpr double HalfHeight = 13;   // and top to bottom
constexpr double HolePoints = 75;

// The share of the queue that makes each join (up-down, left-right, up-right,
// right-down, down-left, left-up): in every nine pieces each of the six pipe
// links comes once and a little more, and the cross pipe, which goes
// straight both ways, about once.
constexpr std::array<double, JoinCount> JoinSupply = {0.246, 0.246, 0.151, 0.151, 0.151, 0.151};

double HalfCell(Side side) { return Horizontal(side) ? HalfWidth : HalfHeight; }

bool Enterable(CellKind kind) {
  return kind == CellKind::Empty || kind == CellKind::Piece || kind == CellKind::FixedPipe || kind == CellKind::Hole;
}

class RouteSearch {
 public:
  RouteSearch(const PlanBoard& board, const PlanRequest& request, std::mt19937& random)
      : board_(board), request_(request), random_(random) {}

  // Reset leaves best_ alone, so a later search has to beat the earlier ones and is cut short by
  // what they found. If nothing was offered, as on a sink level with no way into the sink, the
  // result is an empty Route.
  Route Run() {
    for (int search = 0; search < request_.searches; ++search) {
      Reset();
      budgetLeft_ = request_.budget;
      Visit(request_.from, request_.moving);
    }
    return best_;
  }

 private:
  const PlanBoard& board_;
  const PlanRequest& request_;
  std::mt19937& random_;
  std::array<bool, Columns * Rows> used_{};
  Route path_;
  Route best_;
  bool haveBest_ = false;
  int budgetLeft_ = 0;

  bool& Used(Cell cell) { return used_[static_cast<std::size_t>(Index(cell))]; }
  bool IsUsed(Cell cell) const { return used_[static_cast<std::size_t>(Index(cell))]; }
  bool Free(Cell cell) const { return OnBoard(cell) && !IsUsed(cell) && Enterable(board_[cell].kind); }
  // Water into one hole comes out of the other.
  Cell OtherHole(Cell hole) const { return board_.holes[board_[hole].hole == 1 ? 1 : 0]; }

  void Reset() {
    used_.fill(false);
    for (const Cell& cell : request_.taken)
      if (OnBoard(cell)) Used(cell) = true;
    path_ = {};
  }

  bool Reached(const Route& route) const { return route.points >= request_.target; }

  // Ways into the sink come first, then ways that reach the target and that
  // the queue fills soonest, then ways with more points.
  auto Rank(const Route& route) const {
    // Tuples compare from the left, so points matter only when all before them is equal. Draws are
    // negated because fewer is better, and held at 0 for ways short of the target, which are then
    // ranked by points.
    const bool valid = !board_.sinkLevel || route.endsInSink;
    const bool reached = Reached(route);
    return std::make_tuple(valid, reached, reached ? -route.Draws() : 0, route.points);
  }

  void Offer() {
    if (!haveBest_ || Rank(path_) > Rank(best_)) {
      best_ = path_;
      haveBest_ = true;
    }
  }

  // Demand only grows as steps are added, so a path that already needs as many draws as the best
  // cannot end with fewer. Visit drops such a path, even if it might have tied on draws with more
  // points.
  bool BestReachedWith(double draws) const {
    return haveBest_ && Reached(best_) && (!board_.sinkLevel || best_.endsInSink) && best_.Draws() <= draws;
  }

  void Push(const Step& step) {
    path_.steps.push_back(step);
    path_.points += step.points;
    path_.pieces += step.needsPiece;
    if (step.needsPiece) ++path_.demand[static_cast<std::size_t>(Join(step.entry, step.exit))];
  }
  void Pop() {
    // This refers into the vector, so the figures must come off before pop_back removes the step.
    const Step& step = path_.steps.back();
    path_.points -= step.points;
    path_.pieces -= step.needsPiece;
    if (step.needsPiece) --path_.demand[static_cast<std::size_t>(Join(step.entry, step.exit))];
    path_.steps.pop_back();
  }

  // Cells the water could still go on to from here: few first keeps the
  // way along walls and edges instead of cutting the board in two.
  int Onward(Cell cell) const {
    int n = 0;
    // ThroughEmpty asks before its own cell is marked used, so that cell counts as free for each
    // candidate, which does not change their order.
    for (Side side : Sides) n += Free(Beside(cell, side));
    return n;
  }

  // The lowest value is tried first. The jitter can reorder cells whose onward counts differ by
  // one, so searches differ. A hole takes 3 off, a marker sum of 50 takes off 1 and one of 300
  // takes off 6.
  double Appeal(Cell next) {
    std::uniform_real_distribution<double> jitter(0, 1.5);
    if (!Free(next)) return 100;  // a way's end: tried last
    const CellView& view = board_[next];
    const double bonus =
        view.kind == CellKind::Hole ? 3 : (view.shape.horizontalMarkers + view.shape.verticalMarkers) / 50.0;
    return Onward(next) + jitter(random_) - bonus;
  }

  void GoOn(const Step& step, Cell next, Side moving) {
    Push(step);
    // Marked before going on, so that the water cannot come back into this cell further along the
    // same path.
    Used(step.cell) = true;
    Visit(next, moving);
    Used(step.cell) = false;
    Pop();
  }

  // An empty cell can get a piece for each exit but the entry side, so all three are tried, the
  // most appealing first while the budget is fullest.
  void ThroughEmpty(Cell cell, Side moving) {
    const Side entry = Opposite(moving);
    std::array<std::pair<double, Side>, 3> exits;
    int n = 0;
    for (Side exit : Sides)
      if (exit != entry) exits[n++] = {Appeal(Beside(cell, exit)), exit};
    std::sort(exits.begin(), exits.end());
    for (const auto& [appeal, exit] : exits)
      GoOn({cell, entry, exit, true, StepPoints({}, entry, exit), Beside(cell, exit)}, Beside(cell, exit), exit);
  }

  void ThroughPipe(Cell cell, Side moving) {
    const CellView& view = board_[cell];
    const Side entry = Opposite(moving);
    const int exit = ExitFor(view.shape, entry);
    if (exit < 0) return;
    const Side out = static_cast<Side>(exit);
    GoOn({cell, entry, out, false, StepPoints(view.shape, entry, out), Beside(cell, out)}, Beside(cell, out), out);
  }

  // One step uses up both holes: GoOn marks the one entered and this method marks the other. The
  // water keeps its direction, so a sideways pass earns 75 + 0.4 * 39 = 90.6 points and an upright
  // one 75 + 0.4 * 26 = 85.4.
  void ThroughHole(Cell cell, Side moving) {
    const Cell other = OtherHole(cell);
    if (!board_.hasHoles || IsUsed(other)) return;
    const double points = HolePoints + PointsPerPixel * (HalfCell(moving) + HalfCell(moving));
    Used(other) = true;
    GoOn({cell, Opposite(moving), moving, false, points, Beside(other, moving)}, Beside(other, moving), moving);
    Used(other) = false;
  }

  // The sink takes water from below only. On a sink level this is the one place that offers a
  // route, and the flag must be cleared again before the search backs out.
  void IntoSink(Cell cell, Side moving) {
    if (!board_.sinkLevel || !(cell == board_.sink) || moving != Up) return;
    Push({cell, Down, Up, false, 0, cell});
    path_.endsInSink = true;
    Offer();
    path_.endsInSink = false;
    Pop();
  }

  // Whether the cell below the sink can still be got to over free cells
  // (holes taken as a way to either hole).
  bool SinkInReach(Cell from) const {
    const Cell below = Beside(board_.sink, Down);
    // Starting from the used cells makes the fill treat them as walls. It ignores the shapes of
    // pipes, so a true answer does not promise a way.
    std::array<bool, Columns* Rows> seen = used_;
    std::vector<Cell> open = {from};
    while (!open.empty()) {
      const Cell cell = open.back();
      open.pop_back();
      if (!OnBoard(cell) || seen[static_cast<std::size_t>(Index(cell))] || !Enterable(board_[cell].kind)) continue;
      if (cell == below) return true;
      seen[static_cast<std::size_t>(Index(cell))] = true;
      for (Side side : Sides) open.push_back(Beside(cell, side));
      if (board_[cell].kind == CellKind::Hole && board_.hasHoles)
        for (Side side : Sides) open.push_back(Beside(OtherHole(cell), side));
    }
    return false;
  }

  void Visit(Cell cell, Side moving) {
    // Each call costs budget, dead ends included.
    if (--budgetLeft_ < 0) return;
    // Offered before the checks below, so a way that stops at an edge or wall still counts as a
    // candidate.
    if (!board_.sinkLevel) Offer();
    if (!OnBoard(cell) || IsUsed(cell)) return;
    // Must come before SinkInReach, which answers false when it starts on the sink itself, as that
    // is not an enterable cell.
    if (board_.sinkLevel && board_[cell].kind == CellKind::Sink) return IntoSink(cell, moving);
    if (!board_.sinkLevel && Reached(path_)) return;
    if (BestReachedWith(path_.Draws())) return;
    if (board_.sinkLevel && !SinkInReach(cell)) return;
    switch (board_[cell].kind) {
      case CellKind::Empty:
        return ThroughEmpty(cell, moving);
      case CellKind::Piece:
      case CellKind::FixedPipe:
        return ThroughPipe(cell, moving);
      case CellKind::Hole:
        return ThroughHole(cell, moving);
      default:
        return;
    }
  }
};

}  // namespace

// The order of the two sides does not matter, as their bits are merged. They must differ, and the
// numbers must match the order of JoinSupply.
int Join(Side entry, Side exit) {
  switch (Bit(entry) | Bit(exit)) {
    case Bit(Up) | Bit(Down):
      return 0;
    case Bit(Left) | Bit(Right):
      return 1;
    case Bit(Up) | Bit(Right):
      return 2;
    case Bit(Right) | Bit(Down):
      return 3;
    case Bit(Down) | Bit(Left):
      return 4;
    default:
      return 5;
  }
}

// Three up-down joins need 3 / 0.246, about 12.2 draws, but two up-right bends need 2 / 0.151,
// about 13.2, so the bends decide.
double Route::Draws() const {
  double draws = 0;
  for (int join = 0; join < JoinCount; ++join)
    draws = std::max(draws, demand[static_cast<std::size_t>(join)] / JoinSupply[static_cast<std::size_t>(join)]);
  return draws;
}

// Clears the sums first, so it can be called again after the steps change; endsInSink is left as
// it was.
void Recount(Route& route) {
  route.points = 0;
  route.pieces = 0;
  route.demand = {};
  for (const Step& step : route.steps) {
    route.points += step.points;
    route.pieces += step.needsPiece;
    if (step.needsPiece) ++route.demand[static_cast<std::size_t>(Join(step.entry, step.exit))];
  }
}

// With two openings the water leaves by the other one. Any other count lets it through only
// straight ahead, so a shape with three openings never turns it.
int ExitFor(const Shape& shape, Side entry) {
  if (!shape.Opens(entry)) return -1;
  int exit = -1;
  if (shape.Sides() == 2) {
    for (Side side : Sides)
      if (side != entry && shape.Opens(side)) exit = side;
  } else if (shape.Opens(Opposite(entry))) {
    exit = Opposite(entry);  // the cross pipe: straight on
  }
  // Entering by the lower side means moving up. A one-way shape therefore also refuses water that
  // comes in from the left or right.
  const Side moving = Opposite(entry);
  if (shape.oneWay == OneWay::UpOnly && moving != Up) return -1;
  if (shape.oneWay == OneWay::DownOnly && moving != Down) return -1;
  return exit;
}

bool Fits(const Shape& shape, Side entry, Side exit) { return ExitFor(shape, entry) == exit; }

// Without markers a left-right pass earns 0.4 * 39 = 15.6, an up-down pass 10.4 and a bend 13. A
// bend covers half of each line, so 300 points of markers on one line add 150.
double StepPoints(const Shape& shape, Side entry, Side exit) {
  const double flow = PointsPerPixel * (HalfCell(entry) + HalfCell(exit));
  if (Horizontal(entry) && Horizontal(exit)) return flow + shape.horizontalMarkers;
  if (!Horizontal(entry) && !Horizontal(exit)) return flow + shape.verticalMarkers;
  return flow + (shape.horizontalMarkers + shape.verticalMarkers) / 2.0;
}

Route PlanRoute(const PlanBoard& board, const PlanRequest& request, std::mt19937& random) {
  return RouteSearch(board, request, random).Run();
}

}  // namespace kelvarin::bot
