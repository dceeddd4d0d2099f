// One level (or bonus round) from the moment its prompt has been clicked to
// the dead end of the water: the bot lays a way for the water ahead of it,
// one piece from the pick slot at a time.
#pragma once

#include <array>
#include <random>
#include <vector>

#include "route.h"
#include "rules.h"
#include "session.h"

namespace kelvarin::bot {

// What the bot saw and did in one level.
struct LevelOutcome {
  LevelFacts facts;
  long long scoreAtStart = 0;
  bool shiftingWalls = false;
  bool holes = false;
  bool holeUsed = false;
  bool boardDirectional = false;  // directional pipes put on the board by the level
  bool queueDirectional = false;  // directional pipes that came from the queue
  bool fixedPipes = false;        // tubs and bonus pipes
  bool bigObjects = false;
  bool sinkOutOfReach = false;  // no way the water could run ends in the sink
  bool gaveUp = false;          // the bot laid nothing, to end the game
  double plannedPoints = 0;     // what the way laid was worth, by the bot's reckoning
  int placements = 0;
  int parked = 0;
  int replans = 0;
};

class LevelPlayer {
 public:
  // From `lastLevel` on the bot lays no pipe, so that the game ends there
  // (a bonus round, which cannot be lost, it still plays).
  LevelPlayer(Session& session, std::mt19937& random, int lastLevel)
      : session_(session), random_(random), lastLevel_(lastLevel) {}
  LevelOutcome Play();

 private:
  // Where the held piece goes.
  struct Target {
    Cell cell;
    bool overDryPipe = false;
    bool onRoute = false;
  };
  struct Progress {
    int gap = 0;   // the first step without its piece
    int wet = -1;  // the last step the water has reached
  };

  Session& session_;
  std::mt19937& random_;
  int lastLevel_;
  BoardView start_;
  PlanBoard plan_;
  Route route_;
  std::array<bool, Columns * Rows> ours_{};  // cells holding a piece the bot put down
  std::array<Shape, Columns * Rows> placed_{};
  Page page_;
  GameStateValues state_;
  Shape held_;
  LevelOutcome outcome_;

  bool Turn();
  void ReadStart();
  void CheckStart() const;
  void UpdatePlanBoard();
  double PlanTarget(int gap) const;
  void PlanFromWell();
  Progress Measure(const Page& page) const;
  double PrefixPoints(int steps) const;
  int DryPenalty(int gap) const;
  double Needed() const;
  double Value(const Route& route) const;
  bool Done(const Progress& progress);
  bool Extend(double points);
  bool Decide(const Progress& progress, Target& target);
  bool OnRouteTarget(const Progress& progress, Target& target) const;
  bool NewWayAtGap(const Progress& progress, Target& target);
  Route PlanOnFrom(const Progress& progress, const Step& laid);
  bool Better(const Progress& progress, const Route& rest, const Route& candidate) const;
  bool ParkingTarget(const Progress& progress, Target& target) const;
  bool OverwriteAllowed(const Progress& progress) const;
  bool OnRoute(Cell cell) const;
  bool Empty(Cell cell) const { return page_.Corner(cell) == Red; }
  bool DryPiece(Cell cell) const { return page_.Corner(cell) == PieceCorner && !CellWet(page_, cell); }
  bool TakeUp();
  void PutDown(const Target& target);
  bool WaitFor(const char* field, long long value, int stepMs, int maxMs);
  void FinishLevel();
  void NoteLevelEnd();
  bool Flowing() const { return session_.Value(state_, "waterFlowing") == 1; }
  bool LevelOver() const { return session_.Value(state_, "levelOver") == 1; }
};

}  // namespace kelvarin::bot
