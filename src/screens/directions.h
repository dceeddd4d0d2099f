// The six directions pages of the D key.
#pragma once

namespace kelvarin {

struct Game;

void ShowDirections(Game& game);

}  // namespace kelvarin
