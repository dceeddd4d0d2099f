// kelvarin.exe's score file under wine. Fault: the new table is written
// over an existing one, the existing one is read-only, or its name (given
// with --scores) is not ASCII. Expected: a lost game with a qualifying
// score ends with code 0 through the exit screen; the table is replaced
// whole, the old scores and the new one in it, or, read-only, kept as it
// was; either way nothing is left beside it.
#include "scores/score_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "played_game.h"
#include "score_table.h"
#include "support/harness_client.h"

namespace kelvarin::testing {
namespace {

// Nine scores above anything a lost first level reaches, and a tenth of 0,
// which any positive score beats.
std::string HighTable() {
  std::vector<Row> rows;
  for (int k = 9; k >= 1; --k)
    rows.push_back({"AB" + std::to_string(k), " " + std::to_string(k * 100), " 5", "03-04-1995"});
  rows.push_back({"___", "0", "0", "--/--/---"});
  return TableBytes(rows);
}

// The folder's entries whose names begin with the table's but are not it,
// and the game's own score file when the table has another name: what a
// write of the table may leave behind.
std::vector<std::string> Beside(const std::string& folder, const std::string& table) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name != table && (name.rfind(table, 0) == 0 || name.rfind(ScoreFile, 0) == 0))
      names.push_back(name);
  }
  return names;
}

struct ScoreFileCase {
  const char* name;
  bool readOnly;
  const char* fileName;  // given with --scores unless it is the game's own
};
void PrintTo(const ScoreFileCase& c, std::ostream* out) { *out << c.name; }

class WineScoreFileTest : public ::testing::TestWithParam<ScoreFileCase> {};

TEST_P(WineScoreFileTest, ALostGameWithAScoreEndsWellAndTheTableIsWhole) {
  HarnessOptions options;
  options.binary = KELVARIN_WINE_GAME;
  const std::string fileName = GetParam().fileName;
  options.files.emplace_back(fileName, HighTable());
  if (fileName != ScoreFile) options.arguments = {"--scores", fileName};
  HarnessClient game(options);
  const std::filesystem::path table = std::filesystem::path(game.Folder()) / fileName;
  // Before the game runs past its title, which is before it first looks
  // for the score file.
  if (GetParam().readOnly) {
    ASSERT_EQ(chmod(table.c_str(), 0444), 0);
  }

  StartLevel(game);
  LoseWithAScore(game);
  EXPECT_EQ(LeaveThroughTheExitScreen(game), 0);

  const std::string bytes = game.ReadFile(fileName);
  EXPECT_EQ(TableFault(bytes), "");
  if (GetParam().readOnly) {
    EXPECT_EQ(bytes, HighTable()) << "a read-only table is kept";
  } else {
    const std::vector<Row> rows = Rows(bytes);
    ASSERT_EQ(rows.size(), 10u);
    EXPECT_EQ(rows.front().name, "AB9") << "the old table was read";
    EXPECT_NE(rows.back().score, "0") << "the new score took the last place";
  }
  EXPECT_EQ(Beside(game.Folder(), fileName), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Tables, WineScoreFileTest,
                         ::testing::Values(ScoreFileCase{"ReplacedOverTheOldOne", false, ScoreFile},
                                           ScoreFileCase{"ReadOnlyKept", true, ScoreFile},
                                           ScoreFileCase{"NamedInUtf8", false,
                                                         "höchste Punkte ✓.scr"}));

}  // namespace
}  // namespace kelvarin::testing
