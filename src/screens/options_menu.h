// The options menu of the O key: sound, the maker page, the score board, the
// boss key and the return to the game.
#pragma once

namespace kelvarin {

struct Game;

void OptionsMenu(Game& game);
void BossKey(Game& game);
void ShowMakerPage(Game& game);

}  // namespace kelvarin
