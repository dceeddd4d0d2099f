// The pipe queue: the level's piece sequence and the column of four upcoming
// pieces.
#pragma once

namespace kelvarin {

struct Game;

void FillSequence(Game& game);
void DrawQueue(Game& game);

}  // namespace kelvarin
