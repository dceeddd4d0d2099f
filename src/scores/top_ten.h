// The top ten: qualifying, the initials entry, the new entry, the score board.
#pragma once

#include <string>

namespace kelvarin {

struct Game;

bool QualifiesForTopTen(Game& game);
std::string EnterInitials(Game& game);
void InsertScore(Game& game, const std::string& name);
void ShowScoreboard(Game& game, int fromOptionsMenu);
// The game-over sequence: the announcement and initials when the score
// qualifies, then the score board.
void TopTenSequence(Game& game);

}  // namespace kelvarin
