#include "board/cells.h"

#include <array>

#include "game/game.h"

namespace kelvarin {

namespace {

constexpr int EmptyColour = 4;
constexpr int PieceCornerColour = 12;
constexpr int WaterColour = 9;

// A pixel of a cell, as an offset from its corner.
struct CellOffset {
  int dx, dy;
};

// Where the channel bands cross the cell's edges: the top, the bottom, the
// left and the right. Water at one of them means the cell can no longer be
// built over.
constexpr std::array<CellOffset, 4> PlacementWaterProbes = {{{18, 0}, {18, 25}, {0, 13}, {38, 13}}};

// The same crossings, with a second pixel on the top edge: water at one of
// them means the pipe was used.
constexpr std::array<CellOffset, 5> LevelEndWaterProbes = {
    {{18, 0}, {19, 0}, {18, 25}, {0, 13}, {38, 13}}};

// The sink's bottom opening.
constexpr CellOffset SinkOpening = {18, 25};

// The board area and its two black outlines, which keep the water on it.
constexpr int BoardLeft = 65, BoardTop = 24, BoardRight = 612, BoardBottom = 311;

int CellPixel(Game& game, int c, int r, CellOffset at) {
  return GetPixel(game.pc.surface, game.ColX[c] + at.dx, game.RowY[r] + at.dy);
}

template <std::size_t N>
bool AnyProbeIsWater(Game& game, int c, int r, const std::array<CellOffset, N>& probes) {
  for (const CellOffset& probe : probes)
    if (CellPixel(game, c, r, probe) == WaterColour) return true;
  return false;
}

// Entry k (from 1) of a table of steps: first + step x (k - 1).
template <std::size_t N>
void FillSteps(std::array<int, N>& table, int first, int step) {
  for (std::size_t k = 1; k < N; ++k) table[k] = first + step * static_cast<int>(k - 1);
}

}  // namespace

void FillCoordinateTables(Game& game) {
  FillSteps(game.ColX, 66, CellWidth);
  FillSteps(game.RowY, 25, CellHeight);
  FillSteps(game.QueueY, 50, 29);
}

void ClearBoard(Game& game) {
  Surface& surface = game.pc.surface;
  FillBox(surface, BoardLeft, BoardTop, BoardRight, BoardBottom, EmptyColour);
  DrawBoxOutline(surface, BoardLeft, BoardTop, BoardRight, BoardBottom, 0);
  DrawBoxOutline(surface, BoardLeft - 1, BoardTop - 1, BoardRight + 1, BoardBottom + 1, 0);
}

void DrawInCell(Game& game, int c, int r, SpriteId image) {
  PutImage(game.pc.surface, game.ColX[c], game.RowY[r], game.sprites[image]);
}

int CellCorner(Game& game, int c, int r) { return CellPixel(game, c, r, {0, 0}); }

bool IsEmptyCell(Game& game, int c, int r) { return CellCorner(game, c, r) == EmptyColour; }

bool IsPlacedPiece(Game& game, int c, int r) { return CellCorner(game, c, r) == PieceCornerColour; }

bool CellHoldsWater(Game& game, int c, int r) {
  return AnyProbeIsWater(game, c, r, PlacementWaterProbes);
}

bool PipeWasUsed(Game& game, int c, int r) {
  return AnyProbeIsWater(game, c, r, LevelEndWaterProbes);
}

bool SinkReached(Game& game) {
  return CellPixel(game, game.sink.SinkCol, game.sink.SinkRow, SinkOpening) == WaterColour;
}

}  // namespace kelvarin
