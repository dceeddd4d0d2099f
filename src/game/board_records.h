// The board's geometry and the four small records that hold what the
// board's pixels cannot.
#pragma once

namespace kelvarin {

constexpr int BoardColumns = 14;
constexpr int BoardRows = 11;
constexpr int CellWidth = 39;
constexpr int CellHeight = 26;

// Directions of the water.
enum Direction { Up = 1, Right = 2, Down = 3, Left = 4 };

// Index 1 and 2 are hole 1 and hole 2.
struct HolePair {
  int HoleCol[3] = {0, 0, 0};
  int HoleRow[3] = {0, 0, 0};
};

// Index 1 and 2 are the two walls.
struct ShiftingWalls {
  int WallCol[3] = {0, 0, 0};
  int WallRow[3] = {0, 0, 0};
};

struct SinkCell {
  int SinkCol = 0;
  int SinkRow = 0;
};

// The top-left corner of the water's leading 7 x 6 block, and where it goes.
struct WaterHead {
  int x = 0;
  int y = 0;
  int direction = Right;
};

}  // namespace kelvarin
