// The score file as the bot checks it after every game: ten CR LF lines of
// four comma-separated fields, each field scrambled with the score key,
// highest score first.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace kelvarin::bot {

struct ScoreRecord {
  std::string name, score, level, date;  // unscrambled
  long long points = 0;                  // the score as a number
  bool operator==(const ScoreRecord&) const = default;
};

// The ten records of a score file, or what is wrong with it.
struct ScoreTable {
  std::vector<ScoreRecord> records;
  std::string problem;  // empty when the file is valid
};

// Each byte of a field XOR (key byte (i mod 8) XOR 128); its own inverse.
std::string Unscramble(const std::string& field, const std::string& key);
ScoreTable ReadScoreTable(const std::string& file, const std::string& key);

// What the table must hold after a game that ended with `score` on `level`
// when it held `before`: the game's entry among the ten when it qualified
// (`name`, the score and level as the game writes them), else the same
// table. An empty text when it does.
std::string CheckGameEntered(const ScoreTable& before, const ScoreTable& after, long long score, int level,
                             const std::string& name);

}  // namespace kelvarin::bot
