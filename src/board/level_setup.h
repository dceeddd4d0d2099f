// The furnishing of each level's board, and the shifting walls' jumps.
#pragma once

namespace kelvarin {

struct Game;

// The level number folded into the range of the layout lists.
int LayoutLevel(int level);
void SetUpBoard(Game& game);
void ShiftWalls(Game& game);

}  // namespace kelvarin
