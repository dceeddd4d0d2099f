// The top ten: qualifying, the initials entry, the new entry, the score board.
#pragma once

#include <string>

#include "scores/score_file.h"

namespace kelvarin {

struct Game;

bool QualifiesForTopTen(Game& game);
std::string EnterInitials(Game& game);
void InsertScore(Game& game, const std::string& name);
// The table InsertScore writes: the entry among the ten, highest first, ahead
// of older entries of the same score; the lowest row is dropped.
TopTen WithNewEntry(const TopTen& table, const ScoreRecord& entry);
void ShowScoreboard(Game& game, int fromOptionsMenu);
// The game-over sequence: the announcement and initials when the score
// qualifies, then the score board.
void TopTenSequence(Game& game);

}  // namespace kelvarin
