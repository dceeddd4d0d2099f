// The score file check: it must take every file the game writes and catch
// what breaks the format or the order.
#include "score_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelvarin::bot {
namespace {

const std::string Key = "GAVRUNEK";

struct Row {
  std::string name, score, level, date;
};

// Unscramble also does the scrambling here, because applying it twice with one key gives the text
// back. Each field is scrambled on its own, so the commas and the CR LF stay plain in the file.
std::string Line(const Row& row, const std::string& key = Key) {
  return Unscramble(row.name, key) + "," + Unscramble(row.score, key) + "," + Unscramble(row.level, key) + "," +
         Unscramble(row.date, key) + "\r\n";
}

std::string File(const std::vector<Row>& rows, const std::string& key = Key) {
  std::string file;
  for (const Row& row : rows) file += Line(row, key);
  return file;
}

std::vector<Row> Defaults() { return std::vector<Row>(10, Row{"___", "0", "0", "--/--/---"}); }

// Works on its own copy of the rows and drops the last one, so ten rows stay ten. It doesn't sort:
// the caller's index decides the place, so a table out of order can be built too.
std::vector<Row> WithEntry(std::vector<Row> rows, std::size_t at, const Row& entry) {
  rows.insert(rows.begin() + static_cast<long>(at), entry);
  rows.pop_back();
  return rows;
}

TEST(ScoreTableTest, ScramblingTwiceGivesTheTextBack) {
  EXPECT_EQ(Unscramble(Unscramble("BOT 1250", Key), Key), "BOT 1250");
  // The bytes are taken as unsigned because a plain char may be signed, and a set top bit would
  // then read as a negative number.
  for (unsigned char byte : Unscramble("ABC", Key))
    EXPECT_GE(byte, 128) << "every scrambled letter has its top bit set";
}

TEST(ScoreTableTest, DefaultTableReads) {
  const ScoreTable table = ReadScoreTable(File(Defaults()), Key);
  // Asserted, not expected, so that a refused file ends the test before its records are indexed.
  ASSERT_EQ(table.problem, "");
  ASSERT_EQ(table.records.size(), 10u);
  EXPECT_EQ(table.records[9].name, "___");
  EXPECT_EQ(table.records[9].points, 0);
}

TEST(ScoreTableTest, RewrittenTableWithAnEntryReads) {
  // The padded score " 1250" is read as the number 1250, while the level stays text and keeps its
  // blank.
  const ScoreTable table = ReadScoreTable(File(WithEntry(Defaults(), 0, {"BOT", " 1250", " 7", "01-01-2000"})), Key);
  ASSERT_EQ(table.problem, "");
  EXPECT_EQ(table.records[0].name, "BOT");
  EXPECT_EQ(table.records[0].points, 1250);
  EXPECT_EQ(table.records[0].level, " 7");
}

TEST(ScoreTableTest, BrokenFilesAreCaught) {
  std::vector<Row> nine = Defaults();
  nine.pop_back();
  const std::string valid = File(Defaults());
  // Each case spoils a table that otherwise reads. The plain row stands before nine scrambled ones
  // to keep the count at ten, and the score of 90 goes in at index 1, under a 0, to break the
  // falling order.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"nine records", File(nine)},
      {"no line end at the end", valid.substr(0, valid.size() - 2)},
      {"LF alone", File({Defaults()}).replace(valid.find("\r\n"), 2, "\n")},
      {"an unscrambled field", "___,0,0,--/--/---\r\n" + File(nine)},
      {"another key", File(Defaults(), "ZZZZZZZZ")},
      {"a lower score above a higher one", File(WithEntry(Defaults(), 1, {"BOT", " 90", " 2", "01-01-2000"}))},
      {"a bad date", File(WithEntry(Defaults(), 0, {"BOT", " 90", " 2", "2000-01-01"}))},
      {"a name too long", File(WithEntry(Defaults(), 0, {"BOTS", " 90", " 2", "01-01-2000"}))},
  };
  for (const auto& [what, file] : cases) EXPECT_NE(ReadScoreTable(file, Key).problem, "") << what;
}

TEST(ScoreTableTest, QualifyingGameMustBeEntered) {
  const ScoreTable before = ReadScoreTable(File(Defaults()), Key);
  const ScoreTable entered = ReadScoreTable(File(WithEntry(Defaults(), 0, {"BOT", " 300", " 2", "01-01-2000"})), Key);
  EXPECT_EQ(CheckGameEntered(before, entered, 300, 2, "BOT"), "");
  // Passing the same table as before and after plays the game whose score was never written.
  EXPECT_NE(CheckGameEntered(before, before, 300, 2, "BOT"), "") << "the table was not rewritten";
  EXPECT_NE(CheckGameEntered(before, entered, 300, 3, "BOT"), "") << "the entry carries another level";
}

TEST(ScoreTableTest, GameBelowTheTenthLeavesTheTable) {
  std::vector<Row> full;
  // Scores run from 10000 down to 1000, so 1000 is the mark a new game has to reach.
  for (int k = 10; k >= 1; --k) full.push_back({"BOT", " " + std::to_string(k * 1000), " 9", "01-01-2000"});
  const ScoreTable before = ReadScoreTable(File(full), Key);
  ASSERT_EQ(before.problem, "");
  EXPECT_EQ(CheckGameEntered(before, before, 999, 5, "BOT"), "");
  EXPECT_EQ(CheckGameEntered(before, before, 0, 1, "BOT"), "") << "a score of 0 never enters";
  // Inserted at index 9, the new 1000 pushes the old 1000 to index 10, where it is dropped. Only
  // the level, 4 in place of 9, tells the two apart.
  const ScoreTable pushed = ReadScoreTable(File(WithEntry(full, 9, {"BOT", " 1000", " 4", "01-01-2000"})), Key);
  EXPECT_EQ(CheckGameEntered(before, pushed, 1000, 4, "BOT"), "") << "a score equal to the tenth enters";
  EXPECT_NE(CheckGameEntered(before, pushed, 999, 4, "BOT"), "");
}

}  // namespace
}  // namespace kelvarin::bot
