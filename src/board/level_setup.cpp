#include "board/level_setup.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <span>

#include "board/cells.h"
#include "game/game.h"

namespace kelvarin {

namespace {

// The layout levels (or, for the sink, the levels) on which each object
// appears.
constexpr std::array HoleLayouts = {6, 9, 12, 15, 20, 22, 41};
constexpr std::array ShiftingWallLayouts = {2, 6, 9, 11, 12};
constexpr std::array StationaryWallLayouts = {2, 5, 10, 12};
constexpr std::array TubLayouts = {3, 5, 7, 10, 12};
constexpr std::array BigObjectLayouts = {4, 6, 8, 11, 17, 24, 32};
constexpr std::array SinkLevels = {10, 12, 15, 20, 30, 40, 50, 60};

// A bonus round is laid out like layout level 25 up to the tubs, and like
// layout level 4 from the directional pipes on.
constexpr int BonusLayoutFirst = 25;
constexpr int BonusLayoutLater = 4;

template <std::size_t N>
bool Lists(const std::array<int, N>& list, int level) {
  return std::find(list.begin(), list.end(), level) != list.end();
}

struct Cell {
  int c, r;
};

// A cell, relative to the one searched for, that must read empty.
struct Neighbour {
  int dc, dr;
};

constexpr Neighbour Itself[] = {{0, 0}};
constexpr Neighbour SquareOfFour[] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
constexpr Neighbour TubRoom[] = {{0, 0}, {1, 0}, {-1, 0}, {2, 0}};
constexpr Neighbour ColumnOfThree[] = {{0, 0}, {0, -1}, {0, 1}};
constexpr Neighbour SinkRoom[] = {{0, 0}, {0, 1}, {-1, 1}, {1, 1}};
constexpr Neighbour LeftWellRoom[] = {{0, 0}, {-1, 0}, {-1, -1}, {-1, 1}};
constexpr Neighbour RightWellRoom[] = {{0, 0}, {1, 0}, {1, -1}, {1, 1}};

// Random cells in columns firstCol..lastCol and rows firstRow..lastRow, the
// column drawn first, until every needed cell reads empty. The column draw
// reseeds; the row draw reseeds too only where reseedBeforeRow says so.
struct CellSearch {
  int firstCol, lastCol, firstRow, lastRow;
  std::span<const Neighbour> needs;
  bool reseedBeforeRow = false;
};

constexpr CellSearch Hole1Search = {2, 7, 6, 9, Itself};
constexpr CellSearch Hole2Search = {8, 12, 2, 5, Itself};
constexpr CellSearch WallCellSearch = {1, 14, 1, 10, Itself};
constexpr CellSearch StationaryWallSearch = {2, 12, 2, 9, SquareOfFour};
constexpr CellSearch TubSearch = {2, 12, 1, 10, TubRoom};
constexpr CellSearch DirectionalPipeSearch = {1, 14, 2, 9, ColumnOfThree};
constexpr CellSearch BigObjectSearch = {2, 12, 2, 9, SquareOfFour};
constexpr CellSearch SinkSearch = {3, 12, 1, 9, SinkRoom, true};
constexpr CellSearch BonusPipeSearch = {2, 13, 2, 9, Itself};
constexpr CellSearch LeftWellSearch = {2, 14, 2, 9, LeftWellRoom, true};
constexpr CellSearch RightWellSearch = {1, 12, 2, 9, RightWellRoom, true};

// Every cell a search reads lies on the board, so no probe falls on the
// frame or the brick tiles around it.
constexpr bool StaysOnBoard(const CellSearch& search) {
  for (const Neighbour& n : search.needs) {
    if (search.firstCol + n.dc < 1 || search.lastCol + n.dc > BoardColumns) return false;
    if (search.firstRow + n.dr < 1 || search.lastRow + n.dr > BoardRows) return false;
  }
  return true;
}
static_assert(StaysOnBoard(Hole1Search) && StaysOnBoard(Hole2Search) &&
              StaysOnBoard(WallCellSearch) && StaysOnBoard(StationaryWallSearch) &&
              StaysOnBoard(TubSearch) && StaysOnBoard(DirectionalPipeSearch) &&
              StaysOnBoard(BigObjectSearch) && StaysOnBoard(SinkSearch) &&
              StaysOnBoard(BonusPipeSearch) && StaysOnBoard(LeftWellSearch) &&
              StaysOnBoard(RightWellSearch));

// A random integer from a to b, after a reseed from the time of day.
int ReseededDraw(Game& game, int a, int b) {
  ReseedFromClock(game.pc);
  return RandomInt(game.pc, a, b);
}

// A chance draw from 1 to sides, made only above the given level; 0 below.
int ChanceDraw(Game& game, int aboveLevel, int sides) {
  return game.state.level > aboveLevel ? ReseededDraw(game, 1, sides) : 0;
}

Cell DrawCell(Game& game, const CellSearch& search) {
  Cell cell;
  cell.c = ReseededDraw(game, search.firstCol, search.lastCol);
  if (search.reseedBeforeRow) ReseedFromClock(game.pc);
  cell.r = RandomInt(game.pc, search.firstRow, search.lastRow);
  return cell;
}

bool HasRoom(Game& game, const CellSearch& search, Cell cell) {
  return std::all_of(search.needs.begin(), search.needs.end(), [&](const Neighbour& n) {
    return IsEmptyCell(game, cell.c + n.dc, cell.r + n.dr);
  });
}

Cell FindCell(Game& game, const CellSearch& search) {
  for (;;) {
    const Cell cell = DrawCell(game, search);
    if (HasRoom(game, search, cell)) return cell;
  }
}

// Places count objects, each in a cell found by the search. Where there is a
// choice of images, a draw from 1 to 2 after each search picks one.
void PlaceObjects(Game& game, int count, const CellSearch& search,
                  std::initializer_list<SpriteId> images) {
  const int choices = static_cast<int>(images.size());
  for (int i = 0; i < count; ++i) {
    const Cell cell = FindCell(game, search);
    const int choice = choices == 1 ? 1 : ReseededDraw(game, 1, choices);
    DrawInCell(game, cell.c, cell.r, images.begin()[choice - 1]);
  }
}

// Hole 1 lies low on the left of the board, hole 2 high on the right.
struct HolePlacement {
  const CellSearch& search;
  SpriteId image;
};

constexpr std::array<HolePlacement, 2> HolePlacements = {{
    {Hole1Search, HoleSprite1},
    {Hole2Search, HoleSprite2},
}};

void PlaceHoles(Game& game, int layout) {
  if (!Lists(HoleLayouts, layout)) return;
  for (int hole = 1; hole <= 2; ++hole) {
    const HolePlacement& placement = HolePlacements[hole - 1];
    const Cell cell = FindCell(game, placement.search);
    DrawInCell(game, cell.c, cell.r, placement.image);
    game.holes.HoleCol[hole] = cell.c;
    game.holes.HoleRow[hole] = cell.r;
  }
}

void PlaceShiftingWalls(Game& game, int layout) {
  const int r1 = ChanceDraw(game, 5, 4);
  if (!Lists(ShiftingWallLayouts, layout) && r1 != 1) return;
  for (int wall = 1; wall <= 2; ++wall) {
    const Cell cell = FindCell(game, WallCellSearch);
    DrawInCell(game, cell.c, cell.r, WallTile);
    game.walls.WallCol[wall] = cell.c;
    game.walls.WallRow[wall] = cell.r;
  }
  game.state.shiftingWalls = 1;
}

int StationaryWallCount(int level) {
  if (level == 2) return 3;
  return level < 10 ? 4 : 6;
}

void PlaceStationaryWalls(Game& game, int layout) {
  const int r2 = ChanceDraw(game, 5, 4);
  if (!Lists(StationaryWallLayouts, layout) && r2 != 4) return;
  PlaceObjects(game, StationaryWallCount(game.state.level), StationaryWallSearch, {WallTile});
}

void PlaceTubs(Game& game, int layout) {
  const int r3 = ChanceDraw(game, 15, 5);
  if (!Lists(TubLayouts, layout) && r3 != 3) return;
  PlaceObjects(game, game.state.level < 6 ? 1 : 3, TubSearch, {TubSprite});
}

void PlaceDirectionalPipes(Game& game) {
  ReseededDraw(game, 1, 4);  // drawn and never used
  int r4 = ChanceDraw(game, 3, 4);
  if (r4 != 0 && game.state.bonusRound == 1) r4 = 4;
  if (r4 != 4) return;
  const int count = ReseededDraw(game, 2, 4);
  PlaceObjects(game, count, DirectionalPipeSearch, {PieceSprite9, PieceSprite10});
}

void PlaceBigObjects(Game& game, int layout) {
  if (!Lists(BigObjectLayouts, layout)) return;
  PlaceObjects(game, game.state.bonusRound == 1 ? 1 : 3, BigObjectSearch, {BigObjectSprite});
}

void PlaceSink(Game& game) {
  if (!Lists(SinkLevels, game.state.level)) return;
  game.state.sinkLevel = 1;
  const Cell cell = FindCell(game, SinkSearch);
  DrawInCell(game, cell.c, cell.r, SinkSprite);
  game.sink.SinkCol = cell.c;
  game.sink.SinkRow = cell.r;
}

void PlaceBonusPipes(Game& game) {
  int r5 = ChanceDraw(game, 5, 4);
  if (r5 != 0 && (game.state.level == 10 || game.state.bonusRound == 1)) r5 = 2;
  if (r5 != 2) return;
  const int count = RandomInt(game.pc, 2, 4);
  PlaceObjects(game, count, BonusPipeSearch, {BonusPipeSprite1, BonusPipeSprite2});
}

// A well, its search, and where in its cell the first block of water stands.
struct WellFacing {
  const CellSearch& search;
  SpriteId image;
  int waterDx;
  Direction direction;
};

constexpr WellFacing FacingLeft = {LeftWellSearch, WellSpriteLeft, 3, Left};
constexpr WellFacing FacingRight = {RightWellSearch, WellSpriteRight, 28, Right};
constexpr int WellWaterDy = 10;

void PlaceWellAt(Game& game, const WellFacing& well, Cell cell) {
  DrawInCell(game, cell.c, cell.r, well.image);
  game.head = {game.ColX[cell.c] + well.waterDx, game.RowY[cell.r] + WellWaterDy, well.direction};
  PutImage(game.pc.surface, game.head.x, game.head.y, game.sprites[WaterDrop]);
}

// A left-facing well gets one cell draw per facing draw; a right-facing one
// searches until it finds room.
void PlaceWell(Game& game) {
  for (;;) {
    if (ReseededDraw(game, 1, 2) == 2) {
      PlaceWellAt(game, FacingRight, FindCell(game, FacingRight.search));
      return;
    }
    const Cell cell = DrawCell(game, FacingLeft.search);
    if (HasRoom(game, FacingLeft.search, cell)) {
      PlaceWellAt(game, FacingLeft, cell);
      return;
    }
  }
}

// The two shifting walls share this many tries a jump; the last one is
// drawn but never used.
constexpr int WallJumpTries = 120;

}  // namespace

int LayoutLevel(int level) {
  int layout = level;
  if (level > 42) layout -= 40;
  if (level > 82) layout -= 40;
  return layout;
}

void SetUpBoard(Game& game) {
  GameState& state = game.state;
  const bool bonusRound = state.bonusRound == 1;
  state.shiftingWalls = 0;
  state.sinkLevel = 0;
  const int layout = bonusRound ? BonusLayoutFirst : LayoutLevel(state.level);
  if (!bonusRound) {
    PlaceHoles(game, layout);
    PlaceShiftingWalls(game, layout);
    PlaceStationaryWalls(game, layout);
  }
  PlaceTubs(game, layout);
  PlaceDirectionalPipes(game);
  PlaceBigObjects(game, bonusRound ? BonusLayoutLater : layout);
  if (!bonusRound) PlaceSink(game);
  PlaceBonusPipes(game);
  PlaceWell(game);
}

void ShiftWalls(Game& game) {
  int tries = 0;
  for (int wall = 1; wall <= 2; ++wall) {
    for (;;) {
      ++tries;
      const Cell cell = DrawCell(game, WallCellSearch);
      if (tries >= WallJumpTries) return;
      if (HasRoom(game, WallCellSearch, cell)) {
        DrawInCell(game, game.walls.WallCol[wall], game.walls.WallRow[wall], EmptyCell);
        game.walls.WallCol[wall] = cell.c;
        game.walls.WallRow[wall] = cell.r;
        DrawInCell(game, cell.c, cell.r, WallTile);
        break;
      }
    }
  }
}

}  // namespace kelvarin
