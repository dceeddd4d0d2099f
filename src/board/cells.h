// The cell probes: what a board cell holds is read back from page 0's pixels.
#pragma once

#include "game/sprite_bank.h"

namespace kelvarin {

struct Game;

void FillCoordinateTables(Game& game);  // ColX, RowY and QueueY
void ClearBoard(Game& game);
void DrawInCell(Game& game, int c, int r, SpriteId image);
int CellCorner(Game& game, int c, int r);
bool IsEmptyCell(Game& game, int c, int r);
bool IsPlacedPiece(Game& game, int c, int r);
bool CellHoldsWater(Game& game, int c, int r);
bool PipeWasUsed(Game& game, int c, int r);
bool SinkReached(Game& game);

}  // namespace kelvarin
