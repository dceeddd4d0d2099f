#include "level_player.h"

#include <algorithm>
#include <cstdlib>

namespace kelvarin::bot {

namespace {

constexpr int DryPipeCost = 20;           // taken off for each pipe no water reached
constexpr double BonusRoundPoints = 400;  // what the bot lays for in a bonus round
constexpr double TargetFactor = 1.2;      // planned over what the level asks for
constexpr double TargetMargin = 60;
constexpr double DoneMargin = 15;  // over the score needed before the way is called done
// A placement over a dry pipe dissolves it for twenty ticks, in which the
// water moves forty pixels: it needs this many laid cells ahead of the water.
constexpr int OverwriteLead = 3;
constexpr int OverwriteClockSeconds = 3;

int Distance(Cell a, Cell b) { return std::abs(a.c - b.c) + std::abs(a.r - b.r); }

bool Keeps(CellKind kind) {
  return kind == CellKind::Well || kind == CellKind::Hole || kind == CellKind::Sink || kind == CellKind::FixedPipe;
}

template <typename Visit>
void ForEachCell(Visit visit) {
  for (int r = 1; r <= Rows; ++r)
    for (int c = 1; c <= Columns; ++c) visit(Cell{c, r});
}

}  // namespace

LevelOutcome LevelPlayer::Play() {
  ReadStart();
  if (outcome_.facts.level >= lastLevel_ && !outcome_.facts.bonusRound) {
    outcome_.gaveUp = true;
    FinishLevel();
  } else {
    UpdatePlanBoard();
    PlanFromWell();
    outcome_.sinkOutOfReach = outcome_.facts.sinkLevel && !route_.endsInSink;
    session_.Note("level %d: well (%d,%d) facing %d, way of %zu cells worth %.0f, %d pieces%s", outcome_.facts.level,
                  start_.well.c, start_.well.r, start_.wellFacing, route_.steps.size(), route_.points, route_.pieces,
                  route_.endsInSink ? ", into the sink" : "");
    while (Turn()) {
    }
  }
  NoteLevelEnd();
  return outcome_;
}

// One look at the board and, when there is a piece to lay, one placement;
// false once the level is over.
bool LevelPlayer::Turn() {
  state_ = session_.State();
  if (LevelOver()) return false;
  page_ = session_.Look();
  UpdatePlanBoard();
  const bool holding = session_.Value(state_, "holding") == 1;
  if (!holding && PickSlotEmpty(page_)) {
    session_.Run(20);
    return true;
  }
  if (!holding) {
    held_ = ReadPickSlot(page_);
    outcome_.queueDirectional = outcome_.queueDirectional || held_.oneWay != OneWay::Both;
  }
  const Progress progress = Measure(page_);
  if (!holding && Done(progress)) {
    session_.Note("done: gap %d of %zu, worth %.0f, dry %d", progress.gap, route_.steps.size(),
                  PrefixPoints(progress.gap), DryPenalty(progress.gap));
    FinishLevel();
    return false;
  }
  Target target;
  if (!Decide(progress, target)) {
    session_.Run(50);
    return true;
  }
  if (holding || TakeUp()) PutDown(target);
  return true;
}

// The level asks for what the rules say, and its countdown has just begun
// at the length the rules give (the first second may already be gone).
void LevelPlayer::CheckStart() const {
  const LevelFacts& facts = outcome_.facts;
  if (!facts.bonusRound && facts.scoreNeeded != ScoreNeeded(outcome_.scoreAtStart, facts.level))
    throw InvariantBroken("level " + std::to_string(facts.level) + " asks for " + std::to_string(facts.scoreNeeded) +
                          " from a score of " + std::to_string(outcome_.scoreAtStart));
  const long long clock = session_.Value(state_, "clockLeft");
  const int countdown = CountdownSeconds(facts.level, facts.bonusRound);
  if (clock != countdown && clock != countdown - 1)
    throw InvariantBroken("level " + std::to_string(facts.level) + " starts its countdown at " + std::to_string(clock) +
                          " instead of " + std::to_string(countdown));
}

void LevelPlayer::ReadStart() {
  page_ = session_.Look();
  state_ = session_.State();
  start_ = ReadBoard(page_);
  outcome_.facts.level = static_cast<int>(session_.Value(state_, "level"));
  if (!start_.wellFound) throw GameFailure("no well on the board of level " + std::to_string(outcome_.facts.level));
  outcome_.facts.bonusRound = session_.Value(state_, "bonusRound") == 1;
  outcome_.facts.sinkLevel = session_.Value(state_, "sinkLevel") == 1;
  outcome_.shiftingWalls = session_.Value(state_, "shiftingWalls") == 1;
  outcome_.scoreAtStart = session_.Value(state_, "score");
  outcome_.facts.scoreNeeded = session_.Value(state_, "scoreNeeded");
  outcome_.facts.nextBonusAt = session_.Value(state_, "nextBonusAt");
  CheckStart();
  plan_.sinkLevel = outcome_.facts.sinkLevel;
  std::array<bool, 2> holeSeen{};
  bool sinkSeen = false;
  ForEachCell([&](Cell cell) {
    const CellView& view = start_[cell];
    if (view.kind == CellKind::Hole) {
      plan_.holes[static_cast<std::size_t>(view.hole - 1)] = cell;
      holeSeen[static_cast<std::size_t>(view.hole - 1)] = true;
    }
    if (view.kind == CellKind::Sink) {
      plan_.sink = cell;
      sinkSeen = true;
    }
    if (view.kind == CellKind::FixedPipe) outcome_.fixedPipes = true;
    if (view.kind == CellKind::Blocked && page_.Corner(cell) == Black) outcome_.bigObjects = true;
    if (view.kind != CellKind::Piece) return;
    placed_[static_cast<std::size_t>(Index(cell))] = view.shape;
    outcome_.boardDirectional = outcome_.boardDirectional || view.shape.oneWay != OneWay::Both;
  });
  outcome_.holes = holeSeen[0] || holeSeen[1];
  if (holeSeen[0] != holeSeen[1]) throw InvariantBroken("one hole without the other");
  plan_.hasHoles = outcome_.holes;
  if (plan_.sinkLevel && !sinkSeen) throw InvariantBroken("a sink level without a sink on the board");
}

// The board now: the level's objects as they were at its start, and for
// every other cell what its corner says; pieces the water has reached are
// behind it for good.
void LevelPlayer::UpdatePlanBoard() {
  ForEachCell([&](Cell cell) {
    const CellView& at = start_[cell];
    CellView& view = plan_[cell];
    if (Keeps(at.kind)) {
      view = at;
      return;
    }
    view = {};
    const int corner = page_.Corner(cell);
    if (corner == Red) view.kind = CellKind::Empty;
    if (corner == PieceCorner && !CellWet(page_, cell)) {
      view.kind = CellKind::Piece;
      view.shape = placed_[static_cast<std::size_t>(Index(cell))];
    }
  });
}

// What a way planned now should be worth: the points the level asks for,
// with room to spare, and the pipes that would stay dry if it did not run
// through them.
double LevelPlayer::PlanTarget(int gap) const {
  if (outcome_.facts.bonusRound) return BonusRoundPoints;
  const double needed = static_cast<double>(outcome_.facts.scoreNeeded - outcome_.scoreAtStart);
  return needed * TargetFactor + TargetMargin + DryPenalty(gap);
}

void LevelPlayer::PlanFromWell() {
  PlanRequest request;
  request.from = Beside(start_.well, start_.wellFacing);
  request.moving = start_.wellFacing;
  request.taken = {start_.well};
  request.target = PlanTarget(0);
  request.budget = 6000;
  request.searches = 6;
  route_ = PlanRoute(plan_, request, random_);
}

LevelPlayer::Progress LevelPlayer::Measure(const Page& page) const {
  Progress progress;
  const int n = static_cast<int>(route_.steps.size());
  progress.gap = n;
  for (int i = 0; i < n; ++i) {
    const Step& step = route_.steps[static_cast<std::size_t>(i)];
    const std::size_t at = static_cast<std::size_t>(Index(step.cell));
    const bool laid = !step.needsPiece ||
                      (ours_[at] && page.Corner(step.cell) == PieceCorner && Fits(placed_[at], step.entry, step.exit));
    if (!laid) {
      progress.gap = i;
      break;
    }
  }
  for (int i = 0; i < n; ++i)
    if (CellWet(page, route_.steps[static_cast<std::size_t>(i)].cell)) progress.wet = i;
  return progress;
}

double LevelPlayer::PrefixPoints(int steps) const {
  double points = 0;
  for (int i = 0; i < steps; ++i) points += route_.steps[static_cast<std::size_t>(i)].points;
  return points;
}

// Every pipe on the board that the way up to the gap does not run through
// stays dry and costs its points at the end (not in a bonus round).
int LevelPlayer::DryPenalty(int gap) const {
  if (outcome_.facts.bonusRound) return 0;
  int dry = 0;
  ForEachCell([&](Cell cell) {
    if (page_.Corner(cell) != PieceCorner) return;
    bool used = false;
    for (int i = 0; i < gap; ++i) used = used || route_.steps[static_cast<std::size_t>(i)].cell == cell;
    dry += !used;
  });
  return dry * DryPipeCost;
}

// The points the way must bring before it is done.
double LevelPlayer::Needed() const {
  if (outcome_.facts.bonusRound) return BonusRoundPoints;
  return static_cast<double>(outcome_.facts.scoreNeeded - outcome_.scoreAtStart) + DoneMargin;
}

// What the whole way would bring once laid, less the pipes off it.
double LevelPlayer::Value(const Route& route) const {
  if (outcome_.facts.bonusRound) return route.points;
  int off = 0;
  ForEachCell([&](Cell cell) {
    if (page_.Corner(cell) != PieceCorner) return;
    off += std::none_of(route.steps.begin(), route.steps.end(), [&](const Step& step) { return step.cell == cell; });
  });
  return route.points - DryPipeCost * off;
}

bool LevelPlayer::Done(const Progress& progress) {
  const int n = static_cast<int>(route_.steps.size());
  if (outcome_.facts.sinkLevel) return progress.gap == n && route_.endsInSink;
  const double earned = PrefixPoints(progress.gap) - DryPenalty(progress.gap);
  const double wanted = Needed();
  if (earned >= wanted) return true;
  return progress.gap == n && !Extend(wanted - earned + DoneMargin);
}

// The way is laid to its end and is not worth enough: a way on from there.
bool LevelPlayer::Extend(double points) {
  if (route_.steps.empty()) return false;
  const Step& last = route_.steps.back();
  PlanRequest request;
  request.from = last.next;
  request.moving = last.exit;
  request.taken = {start_.well};
  for (const Step& step : route_.steps) request.taken.push_back(step.cell);
  request.target = points;
  const Route more = PlanRoute(plan_, request, random_);
  if (more.steps.empty()) return false;
  route_.steps.insert(route_.steps.end(), more.steps.begin(), more.steps.end());
  Recount(route_);
  ++outcome_.replans;
  return true;
}

bool LevelPlayer::Decide(const Progress& progress, Target& target) {
  return OnRouteTarget(progress, target) || NewWayAtGap(progress, target) || ParkingTarget(progress, target);
}

// The first cell of the way that wants a piece of this shape.
bool LevelPlayer::OnRouteTarget(const Progress& progress, Target& target) const {
  for (std::size_t i = static_cast<std::size_t>(progress.gap); i < route_.steps.size(); ++i) {
    const Step& step = route_.steps[i];
    if (!step.needsPiece || !Fits(held_, step.entry, step.exit)) continue;
    if (Empty(step.cell)) {
      target = {step.cell, false, true};
      return true;
    }
    const std::size_t at = static_cast<std::size_t>(Index(step.cell));
    if (DryPiece(step.cell) && !Fits(placed_[at], step.entry, step.exit) && OverwriteAllowed(progress)) {
      target = {step.cell, true, true};
      return true;
    }
  }
  return false;
}

// The piece does not fit the way, but it takes the water in at the gap: a
// new way on from where it sends the water, when the queue will fill it
// sooner than the old one (or when the water is about to reach the gap).
bool LevelPlayer::NewWayAtGap(const Progress& progress, Target& target) {
  const std::size_t gap = static_cast<std::size_t>(progress.gap);
  if (gap >= route_.steps.size()) return false;
  const Step at = route_.steps[gap];  // a copy: the way is replaced below
  if (!at.needsPiece || !Empty(at.cell)) return false;
  const int exit = ExitFor(held_, at.entry);
  if (exit < 0) return false;
  const Side out = static_cast<Side>(exit);
  const Step laid{at.cell, at.entry, out, true, StepPoints(held_, at.entry, out), Beside(at.cell, out)};
  const Route rest = PlanOnFrom(progress, laid);
  Route candidate;
  candidate.steps.assign(route_.steps.begin(), route_.steps.begin() + static_cast<long>(gap));
  candidate.steps.push_back(laid);
  candidate.steps.insert(candidate.steps.end(), rest.steps.begin(), rest.steps.end());
  candidate.endsInSink = rest.endsInSink;
  Recount(candidate);
  const bool urgent = Flowing() && progress.gap - progress.wet <= 1;
  if (!urgent && !Better(progress, rest, candidate)) return false;
  route_ = candidate;
  ++outcome_.replans;
  session_.Note("new way at step %d%s: %zu cells worth %.0f, %d pieces", progress.gap, urgent ? " (urgent)" : "",
                route_.steps.size(), route_.points, route_.pieces);
  target = {at.cell, false, true};
  return true;
}

// A way on from a piece laid at the gap, over what the way so far leaves.
Route LevelPlayer::PlanOnFrom(const Progress& progress, const Step& laid) {
  PlanRequest request;
  request.from = laid.next;
  request.moving = laid.exit;
  request.taken = {start_.well};
  for (int i = 0; i <= progress.gap; ++i) request.taken.push_back(route_.steps[static_cast<std::size_t>(i)].cell);
  if (plan_.hasHoles) request.taken.insert(request.taken.end(), plan_.holes.begin(), plan_.holes.end());
  request.target = PlanTarget(progress.gap) - PrefixPoints(progress.gap) - laid.points;
  return PlanRoute(plan_, request, random_);
}

// Whether the candidate (the way so far, the piece at the gap, then `rest`)
// keeps the sink, is worth at least as much, and is filled sooner once the
// pipes it leaves dry are counted.
bool LevelPlayer::Better(const Progress& progress, const Route& rest, const Route& candidate) const {
  Route oldRest;
  int orphans = 0;
  for (std::size_t i = static_cast<std::size_t>(progress.gap); i < route_.steps.size(); ++i) {
    const Step& step = route_.steps[i];
    const bool laidThere = DryPiece(step.cell);
    const bool kept =
        std::any_of(rest.steps.begin(), rest.steps.end(), [&](const Step& s) { return s.cell == step.cell; });
    if (!laidThere) oldRest.steps.push_back(step);
    orphans += laidThere && !kept;
  }
  Recount(oldRest);
  session_.Note("a new way at step %d would take %.1f draws and leave %d dry, the old one %.1f", progress.gap,
                rest.Draws(), orphans, oldRest.Draws());
  if (plan_.sinkLevel && route_.endsInSink && !candidate.endsInSink) return false;
  const double need = Needed(), oldValue = Value(route_), newValue = Value(candidate);
  if (newValue < need && (oldValue >= need || newValue < oldValue)) return false;
  return rest.Draws() + orphans <= oldRest.Draws();
}

bool LevelPlayer::OnRoute(Cell cell) const {
  return std::any_of(route_.steps.begin(), route_.steps.end(), [&](const Step& step) { return step.cell == cell; });
}

// Off the way: over a dry pipe of its own when there is time for the
// dissolving, else on the empty cell that is of least use to any way.
bool LevelPlayer::ParkingTarget(const Progress& progress, Target& target) const {
  const Cell gapCell = progress.gap < static_cast<int>(route_.steps.size())
                           ? route_.steps[static_cast<std::size_t>(progress.gap)].cell
                           : start_.well;
  bool haveDry = false, haveEmpty = false;
  Cell dry, empty;
  int emptyRank = 1 << 20;
  ForEachCell([&](Cell cell) {
    if (OnRoute(cell)) return;
    if (DryPiece(cell) && (!haveDry || Distance(cell, gapCell) > Distance(dry, gapCell))) {
      dry = cell;
      haveDry = true;
    }
    if (!Empty(cell)) return;
    int neighbours = 0;
    for (Side side : Sides) neighbours += OnBoard(Beside(cell, side)) && Empty(Beside(cell, side));
    const int rank = neighbours * 100 - Distance(cell, gapCell);
    if (rank < emptyRank) {
      empty = cell;
      emptyRank = rank;
      haveEmpty = true;
    }
  });
  if (haveDry && (OverwriteAllowed(progress) || !haveEmpty)) {
    target = {dry, true, false};
    return true;
  }
  if (haveEmpty) target = {empty, false, false};
  return haveEmpty;
}

bool LevelPlayer::OverwriteAllowed(const Progress& progress) const {
  if (!Flowing()) return session_.Value(state_, "clockLeft") >= OverwriteClockSeconds || progress.gap >= OverwriteLead;
  return progress.gap - progress.wet >= OverwriteLead;
}

bool LevelPlayer::WaitFor(const char* field, long long value, int stepMs, int maxMs) {
  for (int waited = 0; waited < maxMs; waited += stepMs) {
    session_.Run(stepMs);
    state_ = session_.State();
    if (session_.Value(state_, field) == value) return true;
    if (LevelOver()) return false;
  }
  return false;
}

bool LevelPlayer::TakeUp() {
  session_.Click(PickSlotX + 32, PickSlotY + 9);  // inside the part of the slot the cursor is held to
  return WaitFor("holding", 1, 20, 2000);
}

void LevelPlayer::PutDown(const Target& target) {
  session_.Note("piece %x to (%d,%d)%s%s", held_.open, target.cell.c, target.cell.r,
                target.onRoute ? " on the way" : "", target.overDryPipe ? " over a dry pipe" : "");
  session_.Click(CentreX(target.cell), CentreY(target.cell));
  const bool placed = target.overDryPipe ? WaitFor("holding", 0, 100, 3000) : WaitFor("holding", 0, 20, 400);
  // An empty cell takes the piece at once; a dry pipe may have been
  // reached by the water in the meantime.
  if (!placed && !target.overDryPipe && !LevelOver())
    throw InvariantBroken("a click on the empty cell (" + std::to_string(target.cell.c) + "," +
                          std::to_string(target.cell.r) + ") did not place the piece");
  if (!placed) return;
  const std::size_t at = static_cast<std::size_t>(Index(target.cell));
  ours_[at] = true;
  placed_[at] = held_;
  ++outcome_.placements;
  outcome_.parked += !target.onRoute;
}

// The way is long enough: let the countdown run out, then the water run at
// full speed to its end.
void LevelPlayer::FinishLevel() {
  while (!Flowing() && !LevelOver()) {
    session_.Run(250);
    state_ = session_.State();
  }
  if (!LevelOver()) session_.Key("Space");
  while (!LevelOver()) {
    session_.Run(100);
    state_ = session_.State();
  }
}

// The board as the water left it: the level end saves it to page 1 before
// its messages cover page 0.
void LevelPlayer::NoteLevelEnd() {
  session_.Run(100);
  const Page board = session_.Look(1);
  outcome_.facts.scoreAtEnd = session_.Value(state_, "score");
  const Progress progress = Measure(board);
  outcome_.plannedPoints = PrefixPoints(progress.gap);
  if (outcome_.facts.sinkLevel)
    outcome_.facts.sinkReached = board.At(ColX(plan_.sink.c) + 18, RowY(plan_.sink.r) + 25) == Water;
  if (outcome_.holes) outcome_.holeUsed = CellWet(board, plan_.holes[0]) || CellWet(board, plan_.holes[1]);
  outcome_.facts.loops = static_cast<int>(session_.Value(state_, "loops"));
  ForEachCell(
      [&](Cell cell) { outcome_.facts.dryPipes += board.Corner(cell) == PieceCorner && !PipeWasUsed(board, cell); });
  session_.Note("level over: score %lld, gap %d of %zu, water to step %d", outcome_.facts.scoreAtEnd, progress.gap,
                route_.steps.size(), progress.wet);
}

}  // namespace kelvarin::bot
