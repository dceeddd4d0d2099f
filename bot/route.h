// Planning the way the water will go: a chain of cells from the well's
// opening over empty cells, through the board's own pipes, tubs and holes,
// long enough for the points the level asks for (and into the sink on a
// sink level).
#pragma once

#include <array>
#include <random>
#include <vector>

#include "screen.h"

namespace kelvarin::bot {

// The board as the planner takes it: what each cell is now.
struct PlanBoard {
  std::array<CellView, Columns * Rows> cells;
  std::array<Cell, 2> holes;  // hole 1 and hole 2
  bool hasHoles = false;
  bool sinkLevel = false;
  Cell sink;
  const CellView& operator[](Cell cell) const { return cells[static_cast<std::size_t>(Index(cell))]; }
  CellView& operator[](Cell cell) { return cells[static_cast<std::size_t>(Index(cell))]; }
};

// One cell of the way. Through a hole, `exit` is the way the water goes on
// out of the other hole.
struct Step {
  Cell cell;
  Side entry = Left;        // the side the water comes in by
  Side exit = Right;        // the side it leaves by
  bool needsPiece = false;  // an empty cell, to be filled from the queue
  double points = 0;
  Cell next;  // the cell the water goes on into
};

// The six ways a piece carries water across a cell, by the two sides it
// joins: up-down, left-right and the four bends.
constexpr int JoinCount = 6;
int Join(Side entry, Side exit);

struct Route {
  std::vector<Step> steps;
  bool endsInSink = false;
  double points = 0;
  int pieces = 0;                       // steps that need a piece
  std::array<int, JoinCount> demand{};  // of those, how many of each join
  // About how many pieces the queue must give before every step has its
  // piece, out of order as they come: each kind of piece comes at its own
  // rate, and the join most wanted for its rate takes longest.
  double Draws() const;
};

// Points, pieces and demand counted afresh from the steps.
void Recount(Route& route);

struct PlanRequest {
  Cell from;                // the first cell of the way
  Side moving = Right;      // the way the water moves into it
  std::vector<Cell> taken;  // cells the way must not use again
  double target = 0;        // points wanted from this way
  int budget = 3000;        // cells tried in one search
  int searches = 4;         // searches, each with its own random order
};

Route PlanRoute(const PlanBoard& board, const PlanRequest& request, std::mt19937& random);

// The side water that comes in by `entry` leaves a piece of this shape by;
// -1 when it cannot come in, or cannot go on.
int ExitFor(const Shape& shape, Side entry);
// Whether a piece of this shape carries water in by `entry` and out by `exit`.
bool Fits(const Shape& shape, Side entry, Side exit);
// Points the flow earns in a cell, markers included: two points every five
// water blocks, one block a pixel.
double StepPoints(const Shape& shape, Side entry, Side exit);

}  // namespace kelvarin::bot
