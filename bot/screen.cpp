/*
 * Reads the game's picture by sampling pixels, to tell what each board cell holds and which screen
 * is up. ReadBoard goes over the cells with ReadCell, which sorts them by corner colour and leaves
 * the rest to ReadObject; both use ReadShape for openings, one-way arrows and markers. Results
 * come from the given Page alone. Several looks overlap, so the order of the tests is part of the
 * logic.
 */
#include "screen.h"

namespace kelvarin::bot {

namespace {

// Offsets count from the cell's top left pixel; a cell is 39 by 26, so they run from 0 to 38 and
// from 0 to 25.
struct Probe {
  Side side;
  int dx, dy;
};
// Where each open side has its channel at the cell's edge.
constexpr std::array<Probe, 4> OpeningProbes = {{{Up, 16, 0}, {Right, 38, 10}, {Down, 16, 25}, {Left, 0, 10}}};
// The edge crossings that water covers first when it comes in.
constexpr std::array<std::array<int, 2>, 4> WetProbes = {{{18, 0}, {18, 25}, {0, 13}, {38, 13}}};
// Has one pixel more than WetProbes, at 19 along the top edge, so PipeWasUsed can be true where
// CellWet is false.
constexpr std::array<std::array<int, 2>, 5> UsedProbes = {{{18, 0}, {19, 0}, {18, 25}, {0, 13}, {38, 13}}};

template <std::size_t N>
bool AnyWater(const Page& page, Cell cell, const std::array<std::array<int, 2>, N>& probes) {
  for (const auto& [dx, dy] : probes)
    if (page.At(ColX(cell.c) + dx, RowY(cell.r) + dy) == Water) return true;
  return false;
}

struct MarkerValue {
  int colour;
  int points;
};
constexpr std::array<MarkerValue, 3> MarkerValues = {{{BonusMarker, 300}, {PointMarker, 50}, {Yellow, 50}}};

int MarkerPoints(int colour) {
  for (const MarkerValue& marker : MarkerValues)
    if (marker.colour == colour) return marker.points;
  return 0;
}

// A yellow arrow pixel in column 16 with a blocking pixel on one side lets
// the water through from the other side only.
OneWay ReadOneWay(const Page& page, int x, int y) {
  // Starting at 1 and stopping at 24 keeps the pixels above and below inside the cell. Yellow
  // itself is passable, so only the ends of a yellow stretch can decide.
  for (int dy = 1; dy < 25; ++dy) {
    if (page.At(x + 16, y + dy) != Yellow) continue;
    if (!Passable(page.At(x + 16, y + dy - 1))) return OneWay::UpOnly;
    if (!Passable(page.At(x + 16, y + dy + 1))) return OneWay::DownOnly;
  }
  return OneWay::Both;
}

// Adds up per pixel, not per marker: two PointMarker pixels on the line give 100.
int LineMarkers(const Page& page, int x, int y, int dx, int dy, int length) {
  int points = 0;
  for (int k = 0; k < length; ++k) points += MarkerPoints(page.At(x + dx * k, y + dy * k));
  return points;
}

bool HasColourInMiddle(const Page& page, Cell cell, int colour) {
  const int x = ColX(cell.c), y = RowY(cell.r);
  return page.Count(x + 12, y + 9, x + 24, y + 17, colour) > 0;
}

// The well is drawn in water colour with one opening at the side.
bool LooksLikeWell(const Page& page, Cell cell) {
  const int x = ColX(cell.c), y = RowY(cell.r);
  // More than 150 of the cell's 39 * 26 = 1014 pixels must be water.
  return page.Count(x, y, x + 38, y + 25, Water) > 150;
}

CellView ReadObject(const Page& page, Cell cell) {
  CellView view;
  view.shape = ReadShape(page, ColX(cell.c), RowY(cell.r));
  // The hole markers are looked for first and settle the kind whatever the openings are; if both
  // colours show, hole 1 wins.
  if (HasColourInMiddle(page, cell, Hole1Marker) || HasColourInMiddle(page, cell, Hole2Marker)) {
    view.kind = CellKind::Hole;
    view.hole = HasColourInMiddle(page, cell, Hole1Marker) ? 1 : 2;
  } else if (view.shape.Sides() == 1 && LooksLikeWell(page, cell)) {
    view.kind = CellKind::Well;
  } else if (view.shape.open == Bit(Down)) {
    view.kind = CellKind::Sink;
  } else if (view.shape.Sides() >= 2) {
    view.kind = CellKind::FixedPipe;
  } else {
    view.kind = CellKind::Blocked;
  }
  return view;
}

CellView ReadCell(const Page& page, Cell cell) {
  const int corner = page.Corner(cell);
  // Empty cells and pieces are told by one corner pixel, so the costlier counts in ReadObject run
  // only for the other cells.
  if (corner == Red) return {CellKind::Empty, {}, 0};
  if (corner == PieceCorner) return {CellKind::Piece, ReadShape(page, ColX(cell.c), RowY(cell.r)), 0};
  return ReadObject(page, cell);
}

// A panel of the game's dialogs: its frame and fill colours at two points.
bool Panel(const Page& page, int frame, int fill) { return page.At(207, 150) == frame && page.At(300, 190) == fill; }

int BlackIn(const Page& page, int x1, int y1, int x2, int y2) { return page.Count(x1, y1, x2, y2, Black); }

}  // namespace

// The tables are indexed by Side, so they must follow its numbering. Rows grow downwards, and the
// result may lie off the board, which callers have to test.
Cell Beside(Cell cell, Side side) {
  constexpr std::array<int, 4> dc = {0, 1, 0, -1};
  constexpr std::array<int, 4> dr = {-1, 0, 1, 0};
  return {cell.c + dc[side], cell.r + dr[side]};
}

// Water is not on this list, so ReadShape finds an opening by its dry channel.
bool Passable(int colour) {
  return colour == Channel || colour == White || colour == BonusMarker || colour == PointMarker || colour == Yellow;
}

// Both corners are included: 0 to 38 is 39 columns.
int Page::Count(int x1, int y1, int x2, int y2, int colour) const {
  int n = 0;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) n += At(x, y) == colour;
  return n;
}

int Shape::Sides() const {
  int n = 0;
  // The member function hides the list of sides here, hence the qualified name.
  for (Side side : bot::Sides) n += Opens(side);
  return n;
}

Shape ReadShape(const Page& page, int x, int y) {
  Shape shape;
  for (const Probe& probe : OpeningProbes)
    if (Passable(page.At(x + probe.dx, y + probe.dy))) shape.open |= Bit(probe.side);
  shape.oneWay = ReadOneWay(page, x, y);
  // Row 10 and column 16 cross inside the cell, so a marker pixel at the crossing counts in both
  // sums.
  shape.horizontalMarkers = LineMarkers(page, x, y + 10, 1, 0, 39);
  shape.verticalMarkers = LineMarkers(page, x + 16, y, 0, 1, 26);
  return shape;
}

bool PickSlotEmpty(const Page& page) {
  // All 1014 pixels must be black; a single other one means the slot is taken.
  return page.Count(PickSlotX, PickSlotY, PickSlotX + 38, PickSlotY + 25, Black) == 39 * 26;
}

bool CellWet(const Page& page, Cell cell) { return AnyWater(page, cell, WetProbes); }

bool PipeWasUsed(const Page& page, Cell cell) { return AnyWater(page, cell, UsedProbes); }

BoardView ReadBoard(const Page& page) {
  BoardView board;
  // Cells are numbered from 1, not 0.
  for (int r = 1; r <= Rows; ++r) {
    for (int c = 1; c <= Columns; ++c) {
      const Cell cell{c, r};
      board[cell] = ReadCell(page, cell);
      if (board[cell].kind != CellKind::Well) continue;
      board.well = cell;
      // A well without an opening on the left is taken to face right.
      board.wellFacing = board[cell].shape.Opens(Left) ? Left : Right;
      board.wellFound = true;
    }
  }
  return board;
}

// The first test that holds wins, and Other is the answer when none does. The prompts need more
// than 30 black pixels in their text area, so a panel of the right colours without its lettering
// is not taken for one.
Screen ReadScreen(const Page& page) {
  // "CLICK MOUSE TO BEGIN" on the yellow prompt, or on the white one of a
  // sink level once its warning has been read.
  if ((Panel(page, White, Yellow) || Panel(page, Yellow, White)) && BlackIn(page, 242, 131, 440, 146) > 30)
    return Screen::LevelPrompt;
  if (Panel(page, LightRed, White) && BlackIn(page, 229, 171, 380, 189) > 5) return Screen::Initials;
  if (page.At(67, 26) == Blue && page.At(610, 309) == Blue && page.At(300, 300) == Blue) return Screen::Scoreboard;
  // The level prompt can have the same white frame pixel, so the green points inside tell this
  // panel apart.
  if (page.At(207, 150) == White && page.At(215, 115) == Green && page.At(300, 175) == Green &&
      page.At(300, 190) != Green)
    return Screen::PlayAgain;
  if (page.At(5, 200) == Red && page.At(20, 200) == Black && page.At(400, 250) == Yellow) return Screen::ExitScreen;
  return Screen::Other;
}

}  // namespace kelvarin::bot
