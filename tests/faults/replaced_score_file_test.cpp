// The score file deleted or replaced while the game runs. Fault: between
// start-up and the game-over sequence (at the level start, or while the
// initials are typed) the file goes, or becomes empty, random bytes, one
// huge line, a few records among garbage, a better table, or a folder.
// Expected: the game reads whatever records the file holds and defaults
// for the rest, announces a score that beats that tenth score and takes
// its initials, and rewrites the file as ten whole records with the new
// entry in its place; a folder of that name stays a folder and nothing is
// left beside it; the game ends with code 0 through the exit screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "played_game.h"
#include "score_table.h"
#include "scores/score_file.h"
#include "support/harness_client.h"

namespace kelvarin::testing {
namespace {

namespace fs = std::filesystem;

enum class Moment { LevelStart, InitialsEntry };

enum class Outcome {
  NewTable,     // ten whole records, the new entry among them
  Untouched,    // the score does not qualify; the bytes stay
  StaysAFolder  // nothing can be written over a folder
};

struct Replacement {
  const char* name;
  Moment moment;
  std::function<void(const fs::path&)> make;  // makes the fault at the path
  Outcome outcome;
  // The names of the new table, when the bytes tell them; the new entry's
  // initials are "ABC".
  std::vector<std::string> names;
};

void PrintTo(const Replacement& fault, std::ostream* out) { *out << fault.name; }

void Write(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::function<void(const fs::path&)> Bytes(const std::string& bytes) {
  return [bytes](const fs::path& path) { Write(path, bytes); };
}

void Delete(const fs::path& path) { fs::remove(path); }

void Folder(const fs::path& path) {
  fs::remove(path);
  fs::create_directory(path);
}

std::string RandomBytes(std::size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(random());
  return bytes;
}

std::string Repeat(const std::string& text, int times) {
  std::string all;
  for (int k = 0; k < times; ++k) all += text;
  return all;
}

// Three records well above a first level's score, among lines that are not
// records.
std::string RecordsAmongGarbage() {
  const std::string records = TableBytes({{"HI1", " 500", " 4", "02-02-1996"},
                                          {"HI2", " 400", " 3", "02-02-1996"},
                                          {"HI3", " 300", " 3", "02-02-1996"}});
  return records + "not a record\r\n,,\r\n" + RandomBytes(200, 7) + "\r\n";
}

// Ten scores of 1000 and more: a first level lost never reaches them.
std::string BetterTable() {
  std::vector<Row> rows;
  for (int k = 10; k >= 1; --k)
    rows.push_back({"TOP", " " + std::to_string(k * 1000), " 9", "05-05-1999"});
  return TableBytes(rows);
}

std::vector<std::string> NewEntryOverDefaults() {
  std::vector<std::string> names(10, "___");
  names[0] = "ABC";
  return names;
}

const Replacement Faults[] = {
    {"DeletedAtTheLevelStart", Moment::LevelStart, Delete, Outcome::NewTable,
     NewEntryOverDefaults()},
    {"EmptiedAtTheLevelStart", Moment::LevelStart, Bytes(""), Outcome::NewTable,
     NewEntryOverDefaults()},
    {"RandomBytesAtTheLevelStart",
     Moment::LevelStart,
     Bytes(RandomBytes(5000, 1994)),
     Outcome::NewTable,
     {}},
    {"HugeLineAtTheLevelStart", Moment::LevelStart, Bytes(std::string(3 << 20, '\xc9')),
     Outcome::NewTable, NewEntryOverDefaults()},
    {"HugeLinesAtTheLevelStart", Moment::LevelStart,
     Bytes(Repeat(std::string(100000, 'x') + "\r\n", 12)), Outcome::NewTable,
     NewEntryOverDefaults()},
    {"RecordsAmongGarbageAtTheLevelStart",
     Moment::LevelStart,
     Bytes(RecordsAmongGarbage()),
     Outcome::NewTable,
     {"HI1", "HI2", "HI3", "ABC", "___", "___", "___", "___", "___", "___"}},
    {"BetterTableAtTheLevelStart",
     Moment::LevelStart,
     Bytes(BetterTable()),
     Outcome::Untouched,
     {}},
    {"FolderAtTheLevelStart", Moment::LevelStart, Folder, Outcome::StaysAFolder, {}},
    {"DeletedDuringTheInitials", Moment::InitialsEntry, Delete, Outcome::NewTable,
     NewEntryOverDefaults()},
    {"RandomBytesDuringTheInitials",
     Moment::InitialsEntry,
     Bytes(RandomBytes(70000, 2024)),
     Outcome::NewTable,
     {}},
    {"FolderDuringTheInitials", Moment::InitialsEntry, Folder, Outcome::StaysAFolder, {}},
};

class ReplacedScoreFileTest : public ::testing::TestWithParam<Replacement> {};

TEST_P(ReplacedScoreFileTest, GameReadsWhatTheFileHoldsAndRewritesATable) {
  const Replacement& fault = GetParam();
  HarnessClient game;
  const fs::path file = fs::path(game.Folder()) / ScoreFile;
  StartLevel(game);
  ASSERT_EQ(game.ReadFile(ScoreFile), DefaultTableBytes()) << "start-up made the table";
  if (fault.moment == Moment::LevelStart) fault.make(file);
  LoseWithAScore(game);
  const std::string score = game.State("score");
  EXPECT_EQ(InitialsAsked(game), fault.outcome != Outcome::Untouched);
  if (fault.moment == Moment::InitialsEntry) fault.make(file);
  const std::string before = game.ReadFile(ScoreFile);
  if (InitialsAsked(game)) game.Send("text abc");
  EXPECT_TRUE(RunUntil(
      game, [&] { return ScoreboardShown(game); }, 5000));

  const std::string after = game.ReadFile(ScoreFile);
  switch (fault.outcome) {
    case Outcome::NewTable: {
      EXPECT_EQ(TableFault(after), "");
      const std::vector<Row> rows = Rows(after);
      const Row entry{"ABC", " " + score, " 1", "01-01-2000"};
      EXPECT_NE(std::find(rows.begin(), rows.end(), entry), rows.end()) << "the new entry";
      std::vector<std::string> names;
      for (const Row& row : rows) names.push_back(row.name);
      if (!fault.names.empty()) {
        EXPECT_EQ(names, fault.names);
      }
      break;
    }
    case Outcome::Untouched:
      EXPECT_EQ(after, before);
      break;
    case Outcome::StaysAFolder:
      EXPECT_TRUE(fs::is_directory(file));
      break;
  }
  EXPECT_EQ(LeftBehind(game.Folder()), std::vector<std::string>{});
  EXPECT_EQ(LeaveThroughTheExitScreen(game), 0);
}

INSTANTIATE_TEST_SUITE_P(Faults, ReplacedScoreFileTest, ::testing::ValuesIn(Faults),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

}  // namespace
}  // namespace kelvarin::testing
