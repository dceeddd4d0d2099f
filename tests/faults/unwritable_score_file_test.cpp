// A score file that cannot be written. Fault: the folder refuses new names,
// the score file refuses to be opened for writing, or a folder stands where
// the new table would be written first. Expected: the game plays a lost
// game with a qualifying score, takes the initials, shows the score board
// and ends with code 0 through the exit screen; the table that was there
// (or its absence) stays as it was and the failed write leaves nothing.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game_pid.h"
#include "played_game.h"
#include "score_table.h"
#include "scores/score_file.h"
#include "sealed.h"
#include "support/harness_client.h"

namespace kelvarin::testing {
namespace {

enum class Refusal { Folder, ScoreFile, TemporaryName };

struct Unwritable {
  const char* name;
  Refusal refusal;
  bool tableThere;  // a score file holds a table from the start
};

void PrintTo(const Unwritable& fault, std::ostream* out) { *out << fault.name; }

// Nine scores above anything a lost first level reaches, and a tenth of 0,
// which any positive score beats.
std::string HighTable() {
  std::vector<Row> rows;
  for (int k = 9; k >= 1; --k)
    rows.push_back({"AB" + std::to_string(k), " " + std::to_string(k * 100), " 5", "03-04-1995"});
  rows.push_back({"___", "0", "0", "--/--/---"});
  return TableBytes(rows);
}

class UnwritableScoreFileTest : public ::testing::TestWithParam<Unwritable> {
 protected:
  std::string Path(const std::string& name) const { return game_->Folder() + "/" + name; }

  // The refusal is in place before the game runs past its title, which is
  // before it first looks for the score file.
  void Refuse(Refusal refusal) {
    if (refusal == Refusal::TemporaryName) {
      const pid_t pid = GamePid(*game_);
      ASSERT_GT(pid, 0);
      blockingFolder_ = std::string(ScoreFile) + "." + std::to_string(pid) + ".tmp";
      ASSERT_EQ(mkdir(Path(blockingFolder_).c_str(), 0755), 0);
      return;
    }
    sealed_.emplace(refusal == Refusal::Folder ? game_->Folder() : Path(ScoreFile));
    if (!sealed_->Holds()) GTEST_SKIP() << "no way to make writes fail for this user here";
  }

  std::unique_ptr<HarnessClient> game_;
  std::optional<Sealed> sealed_;  // goes before the game's folder does
  std::string blockingFolder_;

  void TearDown() override { sealed_.reset(); }
};

TEST_P(UnwritableScoreFileTest, GamePlaysOnAndTheOldTableStays) {
  const Unwritable& fault = GetParam();
  HarnessOptions options;
  if (fault.tableThere) options.files.emplace_back(ScoreFile, HighTable());
  game_ = std::make_unique<HarnessClient>(options);
  Refuse(fault.refusal);
  if (IsSkipped() || HasFatalFailure()) return;

  HarnessClient& game = *game_;
  StartLevel(game);
  LoseWithAScore(game);
  ASSERT_TRUE(InitialsAsked(game)) << "a positive score qualifies over a tenth score of 0";
  game.Send("text abc");
  EXPECT_TRUE(RunUntil(
      game, [&] { return ScoreboardShown(game); }, 5000));
  EXPECT_EQ(LeaveThroughTheExitScreen(game), 0);

  sealed_.reset();
  EXPECT_EQ(game.ReadFile(ScoreFile), fault.tableThere ? HighTable() : "");
  struct stat status;
  EXPECT_EQ(stat(Path(ScoreFile).c_str(), &status) == 0, fault.tableThere) << "no table made";
  std::vector<std::string> expected;  // the folder in the way stays
  if (!blockingFolder_.empty()) expected.push_back(blockingFolder_);
  EXPECT_EQ(LeftBehind(game.Folder()), expected);
}

const Unwritable Faults[] = {
    {"FolderRefusesNewNamesWithoutAScoreFile", Refusal::Folder, false},
    {"FolderRefusesNewNamesWithATable", Refusal::Folder, true},
    {"ScoreFileRefusesWrites", Refusal::ScoreFile, true},
    {"FolderInTheWayOfTheNewTableWithoutAScoreFile", Refusal::TemporaryName, false},
    {"FolderInTheWayOfTheNewTableWithATable", Refusal::TemporaryName, true},
};

INSTANTIATE_TEST_SUITE_P(Faults, UnwritableScoreFileTest, ::testing::ValuesIn(Faults),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

}  // namespace
}  // namespace kelvarin::testing
