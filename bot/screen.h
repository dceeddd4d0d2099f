// What the bot sees: page 0 as attributes, the board's cells and the piece
// in the pick slot, read from pixels the way a player reads the screen.
#pragma once

#include <array>
#include <cstddef>
#include <vector>

namespace kelvarin::bot {

enum Side : int { Up, Right, Down, Left };
constexpr std::array<Side, 4> Sides = {Up, Right, Down, Left};
constexpr Side Opposite(Side side) { return static_cast<Side>((side + 2) % 4); }
constexpr int Bit(Side side) { return 1 << side; }
constexpr bool Horizontal(Side side) { return side == Left || side == Right; }

constexpr int Columns = 14;
constexpr int Rows = 11;

struct Cell {
  int c = 0, r = 0;
  bool operator==(const Cell&) const = default;
};
constexpr int ColX(int c) { return 66 + 39 * (c - 1); }
constexpr int RowY(int r) { return 25 + 26 * (r - 1); }
constexpr bool OnBoard(Cell cell) { return cell.c >= 1 && cell.c <= Columns && cell.r >= 1 && cell.r <= Rows; }
constexpr int Index(Cell cell) { return (cell.r - 1) * Columns + (cell.c - 1); }
Cell Beside(Cell cell, Side side);
// Where a click surely hits the cell (its grid lines hit nothing).
constexpr int CentreX(Cell cell) { return ColX(cell.c) + 19; }
constexpr int CentreY(Cell cell) { return RowY(cell.r) + 13; }

// The colours that matter on the board.
enum Colour : int {
  Black = 0,
  Blue = 1,
  Green = 2,
  Red = 4,
  Hole1Marker = 5,
  BonusMarker = 6,
  Channel = 7,
  Water = 9,
  PointMarker = 10,
  LightRed = 12,
  PieceCorner = 12,
  Hole2Marker = 13,
  Yellow = 14,
  White = 15,
};
// Water goes on into a pixel of these colours.
bool Passable(int colour);

struct Page {
  std::vector<unsigned char> pixels;  // 640 x 350, rows top to bottom
  int At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * 640 + x]; }
  int Corner(Cell cell) const { return At(ColX(cell.c), RowY(cell.r)); }
  int Count(int x1, int y1, int x2, int y2, int colour) const;  // corners included
};

// A directional pipe lets water through one way only.
enum class OneWay { Both, UpOnly, DownOnly };

// A piece image (or a board object's cell) as water sees it: its open
// sides, the arrow of a directional pipe, and what its markers are worth
// along the two lines the water runs on.
struct Shape {
  int open = 0;  // Bit(side) for each open side
  OneWay oneWay = OneWay::Both;
  int horizontalMarkers = 0;  // points on row 10
  int verticalMarkers = 0;    // points on column 16
  bool Opens(Side side) const { return (open & Bit(side)) != 0; }
  int Sides() const;
};
Shape ReadShape(const Page& page, int x, int y);

// The pick slot, where the next piece waits.
constexpr int PickSlotX = 13;
constexpr int PickSlotY = 166;
inline Shape ReadPickSlot(const Page& page) { return ReadShape(page, PickSlotX, PickSlotY); }
bool PickSlotEmpty(const Page& page);

// Water at one of the cell's edge crossings: the water has reached it.
bool CellWet(const Page& page, Cell cell);
// The level end's own test of a pipe that had water in it (one more probe
// on the top edge).
bool PipeWasUsed(const Page& page, Cell cell);

// What a cell holds, as far as pixels tell.
enum class CellKind { Empty, Piece, FixedPipe, Hole, Sink, Well, Blocked };

struct CellView {
  CellKind kind = CellKind::Blocked;
  Shape shape;
  int hole = 0;  // 1 or 2 for a hole
};

// The board at the start of a level, before the water moves: every object
// placed by the level set-up, the well and its facing.
struct BoardView {
  std::array<CellView, Columns * Rows> cells;
  Cell well;
  Side wellFacing = Right;
  bool wellFound = false;
  CellView& operator[](Cell cell) { return cells[static_cast<std::size_t>(Index(cell))]; }
  const CellView& operator[](Cell cell) const { return cells[static_cast<std::size_t>(Index(cell))]; }
};
BoardView ReadBoard(const Page& page);

// The screens the bot answers, told apart by their panels.
enum class Screen { Other, LevelPrompt, Initials, Scoreboard, PlayAgain, ExitScreen };
Screen ReadScreen(const Page& page);

}  // namespace kelvarin::bot
