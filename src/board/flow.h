// The water: a 7 x 6 block that creeps one pixel a step through the pipes.
#pragma once

namespace kelvarin {

struct Game;

void FlowStep(Game& game);
void DrawWaterBlock(Game& game);

}  // namespace kelvarin
