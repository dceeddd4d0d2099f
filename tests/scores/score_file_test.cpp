// The score file KELVARIN.SCR: its bytes, its defaults, reading what a file
// holds whatever shape it is in, and rewriting it without ever losing it.
#include "scores/score_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "support/test_game.h"
#include "support/unprivileged.h"

namespace kelvarin::testing {
namespace {

using namespace std::string_literals;

// The scrambling of one field, written out here on its own: byte i XOR
// (key byte i mod 8 with its top bit inverted).
std::string Scramble(std::string text) {
  // The key position restarts at zero with every call, so each field is scrambled from the key's
  // first byte however long the field before it was. XOR undoes itself: the same step turns
  // scrambled bytes back into text.
  const std::string& key = ScoreKey();
  for (std::size_t i = 0; i < text.size(); ++i)
    text[i] = static_cast<char>(text[i] ^ (key[i % key.size()] ^ 0x80));
  return text;
}

// The commas and the line end stay plain and only the fields are scrambled, each on its own. The
// defaults make a readable record worth 100, so a test spells out just the fields it cares about.
std::string Line(const std::string& name, const std::string& score = " 100",
                 const std::string& level = " 1", const std::string& date = "01-01-2000") {
  return Scramble(name) + "," + Scramble(score) + "," + Scramble(level) + "," + Scramble(date) +
         "\r\n";
}

// 3 + 1 + 1 + 9 field bytes and three commas make 17, and the line end makes 19. The score has no
// leading blank here, unlike one that WriteScoreFile wrote.
std::string DefaultLine() { return Line("___", "0", "0", "--/--/---"); }

std::vector<std::string> Names(const TopTen& table) {
  std::vector<std::string> names;
  for (const ScoreRecord& record : table) names.push_back(record.name);
  return names;
}

bool OnlyScrambledBytesAndSeparators(const std::string& bytes) {
  return std::all_of(bytes.begin(), bytes.end(), [](char c) {
    const auto b = static_cast<unsigned char>(c);
    return b == ',' || b == '\r' || b == '\n' || b >= 128;
  });
}

// The score texts are empty and only the values carry the numbers, so a score read back from the
// file shows that the writer made its text from the value.
TopTen SampleTable() {
  TopTen table;
  const std::vector<ScoreRecord> rows = {
      {"A", "", " 12", "12-31-1999", 123456},
      {"BOB", "", " 7", "06-15-2001", 9870},
      {"Z9@", "", " 30", "01-01-2000", 250},
      {"???", "", " 1", "02-29-2004", 5},
  };
  table.fill({"___", "0", "0", "--/--/---", 0});
  std::copy(rows.begin(), rows.end(), table.begin());
  return table;
}

class ScoreFileTest : public ::testing::Test {
 protected:
  CurrentTempFolder folder;
};

TEST_F(ScoreFileTest, DefaultFileIsTenScrambledDefaultLines) {
  EnsureScoreFile();
  const std::string bytes = FileBytes(ScoreFile);
  ASSERT_EQ(bytes.size(), 10u * (17 + 2));
  for (int k = 0; k < 10; ++k) {
    const std::string line = bytes.substr(static_cast<std::size_t>(k) * 19, 19);
    EXPECT_EQ(line, DefaultLine()) << "line " << k + 1;
    // Name at 0 to 2, score at 4, level at 6 and date at 8 to 16 leave the commas at 3, 5 and 7
    // and the line end at 17.
    EXPECT_EQ(line.substr(17), "\r\n");
    EXPECT_EQ(line[3], ',');
    EXPECT_EQ(line[5], ',');
    EXPECT_EQ(line[7], ',');
  }
  EXPECT_TRUE(OnlyScrambledBytesAndSeparators(bytes));
  EXPECT_EQ(ReadTenthScore(), 0);
}

TEST_F(ScoreFileTest, DefaultRecordsReadAsWritten) {
  EnsureScoreFile();
  for (const ScoreRecord& record : ReadScoreFile()) {
    EXPECT_EQ(record.name, "___");
    EXPECT_EQ(record.score, "0");
    EXPECT_EQ(record.level, "0");
    EXPECT_EQ(record.date, "--/--/---");
    EXPECT_EQ(record.value, 0);
  }
}

TEST_F(ScoreFileTest, AnExistingFileIsNeverTouched) {
  // What counts is that a file exists, not that it is a table: an empty file, a foreign text, a
  // table cut down to one line and 5000 bytes of no meaning must all stay.
  const std::vector<std::string> contents = {"", "not a score file\n", DefaultLine(),
                                             std::string(5000, '\xff')};
  for (const std::string& content : contents) {
    WriteBytes(ScoreFile, content);
    EnsureScoreFile();
    EXPECT_EQ(FileBytes(ScoreFile), content);
    EXPECT_EQ(folder.Names(), std::vector<std::string>{ScoreFile});
  }
}

TEST_F(ScoreFileTest, SecondStartLeavesTheDefaultFileByteForByte) {
  EnsureScoreFile();
  const std::string first = FileBytes(ScoreFile);
  EnsureScoreFile();
  EXPECT_EQ(FileBytes(ScoreFile), first);
}

TEST_F(ScoreFileTest, TableRoundTripsWithFieldsOfEveryLength) {
  const TopTen table = SampleTable();
  WriteScoreFile(table);
  const std::string bytes = FileBytes(ScoreFile);
  EXPECT_TRUE(OnlyScrambledBytesAndSeparators(bytes));
  EXPECT_EQ(bytes.substr(0, Line("A", " 123456", " 12", "12-31-1999").size()),
            Line("A", " 123456", " 12", "12-31-1999"));

  const TopTen read = ReadScoreFile();
  // The score text is left out of this loop because the table's own is empty; the two checks after
  // it compare what was written for 123456 and 5.
  for (std::size_t k = 0; k < table.size(); ++k) {
    EXPECT_EQ(read[k].name, table[k].name);
    EXPECT_EQ(read[k].level, table[k].level);
    EXPECT_EQ(read[k].date, table[k].date);
    EXPECT_EQ(read[k].value, table[k].value);
  }
  EXPECT_EQ(read[0].score, " 123456");
  EXPECT_EQ(read[3].score, " 5");
  EXPECT_EQ(ReadTenthScore(), 0);
}

TEST_F(ScoreFileTest, RewrittenDefaultRecordsCarryABlankBeforeTheirScore) {
  EnsureScoreFile();
  WriteScoreFile(ReadScoreFile());
  for (const ScoreRecord& record : ReadScoreFile()) {
    EXPECT_EQ(record.name, "___");
    // The score is written anew from its value, 0, with a blank before it, while the level goes
    // through as text and stays as it was.
    EXPECT_EQ(record.score, " 0");
    EXPECT_EQ(record.level, "0");
    EXPECT_EQ(record.date, "--/--/---");
  }
}

TEST_F(ScoreFileTest, TenthScoreIsTheTenthRecordsScore) {
  std::string bytes;
  for (int k = 10; k >= 1; --k) bytes += Line("ABC", " " + std::to_string(k * 100));
  WriteBytes(ScoreFile, bytes);
  EXPECT_EQ(ReadTenthScore(), 100);
}

TEST_F(ScoreFileTest, MissingFileReadsAsTenDefaultRecords) {
  EXPECT_EQ(Names(ReadScoreFile()), std::vector<std::string>(10, "___"));
  EXPECT_EQ(ReadTenthScore(), 0);
}

// A file that is not what the game writes is read as what it holds: every
// readable record where it stands, the default record for the rest.
struct HostileFile {
  const char* what;
  std::string bytes;
  std::vector<std::string> names;  // the ten names read
};

std::string Repeat(const std::string& text, int times) {
  std::string all;
  for (int k = 0; k < times; ++k) all += text;
  return all;
}

std::vector<std::string> NamesThenDefaults(std::vector<std::string> names) {
  names.resize(10, "___");
  return names;
}

std::vector<HostileFile> HostileFiles() {
  const std::string a = Line("A"), b = Line("B"), c = Line("C");
  std::string noEnd = Repeat(a, 9) + c;
  noEnd.resize(noEnd.size() - 2);
  std::string bareEnds = a + b;
  // Each erase removes the first carriage return still there, so two of them turn both line ends
  // into bare line feeds. This relies on the scrambled fields holding none themselves.
  bareEnds.erase(bareEnds.find('\r'), 1);
  bareEnds.erase(bareEnds.find('\r'), 1);
  // The length is given because a plain literal would end at the NUL and leave just "N".
  std::string withNul = Line(std::string("N\0O", 3));
  // A line counts as a record only with exactly three commas, so ",,," is one with an empty name
  // while two or four commas give the default. A bad line still takes its place: after A and
  // garbage, C is third, not second. Lines past the tenth are ignored.
  return {
      {"empty", "", NamesThenDefaults({})},
      {"three records", a + b + c, NamesThenDefaults({"A", "B", "C"})},
      {"line without commas", a + "garbage\r\n" + c, NamesThenDefaults({"A", "___", "C"})},
      {"line with two commas",
       a + Scramble("X") + "," + Scramble(" 5") + "," + Scramble(" 1") + "\r\n" + c,
       NamesThenDefaults({"A", "___", "C"})},
      {"line with four commas", a + Scramble("X") + ",,,," + "\r\n" + c,
       NamesThenDefaults({"A", "___", "C"})},
      {"empty line", a + "\r\n" + c, NamesThenDefaults({"A", "___", "C"})},
      {"empty fields", a + ",,,\r\n" + c, NamesThenDefaults({"A", "", "C"})},
      {"last line without its end", noEnd, {"A", "A", "A", "A", "A", "A", "A", "A", "A", "C"}},
      {"bare line feeds", bareEnds, NamesThenDefaults({"A", "B"})},
      {"NUL inside a field", withNul, NamesThenDefaults({std::string("N\0O", 3)})},
      {"huge line", a + std::string(1 << 20, 'x') + "\r\n" + c,
       NamesThenDefaults({"A", "___", "C"})},
      {"huge line without an end", a + std::string(8 << 20, '\xc1'), NamesThenDefaults({"A"})},
      {"stray bytes after the tenth line", Repeat(b, 10) + "stray,,,\r\n\x1a\x00junk"s,
       std::vector<std::string>(10, "B")},
      {"eleven records", Repeat(b, 10) + a, std::vector<std::string>(10, "B")},
  };
}

TEST_F(ScoreFileTest, HostileFilesReadAsWhatTheyHold) {
  for (const HostileFile& file : HostileFiles()) {
    SCOPED_TRACE(file.what);
    WriteBytes(ScoreFile, file.bytes);
    const TopTen table = ReadScoreFile();
    EXPECT_EQ(Names(table), file.names);
    for (const ScoreRecord& record : table) {
      // A line that fails must fail whole: the one with two commas holds the score " 5", which
      // must not turn up in a record that otherwise shows the defaults.
      if (record.name != "___") continue;
      EXPECT_EQ(record.score, "0");
      EXPECT_EQ(record.date, "--/--/---");
    }
    // ReadTenthScore must agree with the full read for every shape of file, such as 0 after three
    // records and 100 when the tenth line lacks its end.
    EXPECT_EQ(ReadTenthScore(), table[9].value);
  }
}

TEST_F(ScoreFileTest, HostileFilesRewriteAsTenWellFormedLines) {
  for (const HostileFile& file : HostileFiles()) {
    SCOPED_TRACE(file.what);
    WriteBytes(ScoreFile, file.bytes);
    const TopTen before = ReadScoreFile();
    WriteScoreFile(before);
    const std::string bytes = FileBytes(ScoreFile);
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), 10);
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), ','), 30);
    EXPECT_EQ(Names(ReadScoreFile()), Names(before));
  }
}

TEST_F(ScoreFileTest, BinaryGarbageReadsAsTenRecords) {
  std::mt19937 random(1994);
  for (int round = 0; round < 20; ++round) {
    std::string bytes(static_cast<std::size_t>(random() % 70000), '\0');
    for (char& c : bytes) c = static_cast<char>(random());
    WriteBytes(ScoreFile, bytes);
    const TopTen table = ReadScoreFile();
    WriteScoreFile(table);
    const std::string rewritten = FileBytes(ScoreFile);
    EXPECT_EQ(std::count(rewritten.begin(), rewritten.end(), '\n'), 10);
    EXPECT_EQ(std::count(rewritten.begin(), rewritten.end(), ','), 30);
  }
}

TEST(ScoreValueTest, NumberAfterLeadingBlanks) {
  // Leading blanks are skipped, then a minus, digits and one decimal point are read, and the rest
  // is ignored. That is narrower than strtod: "1e5" is 1, "+5", "inf" and "nan" are 0, and 400
  // nines, too large for a double, give 0 and not infinity.
  const std::vector<std::pair<std::string, double>> cases = {
      {" 1250", 1250}, {"0", 0},
      {"-5", -5},      {"   42", 42},
      {"", 0},         {"   ", 0},
      {"abc", 0},      {"12abc", 12},
      {"___", 0},      {"inf", 0},
      {"nan", 0},      {"-", 0},
      {"1e5", 1},      {std::string(400, '9'), 0},
      {"12.5", 12.5},  {".5", 0.5},
      {"-.5", -0.5},   {"7.", 7},
      {".", 0},        {"-.", 0},
      {"1.2.3", 1.2},  {"+5", 0},
  };
  for (const auto& [text, value] : cases) EXPECT_EQ(ScoreValue(text), value) << '"' << text << '"';
}

// The table the game rewrites with: one new entry at the top.
TopTen TableWithNewEntry() {
  TopTen table = ReadScoreFile();
  table[0] = {"NEW", " 500", " 3", "01-01-2000", 500};
  return table;
}

// Root writes through missing write permissions, so the folder and the
// file are refused to a user without root's powers.
TEST_F(ScoreFileTest, RewriteInAReadOnlyFolderLeavesTheOldFile) {
  EnsureScoreFile();
  const std::string before = FileBytes(ScoreFile);
  LendFolder(folder.Path());
  AsUnprivilegedUser([&] {
    // The score file itself stays writable; the folder just accepts no new or renamed files. A
    // rewrite that fell back to writing in place would succeed here and fail the test.
    ASSERT_EQ(chmod(".", 0555), 0);
    WriteScoreFile(TableWithNewEntry());
    chmod(".", 0755);
    EXPECT_EQ(FileBytes(ScoreFile), before);
    EXPECT_EQ(folder.Names(), std::vector<std::string>{ScoreFile});
  });
}

TEST_F(ScoreFileTest, ReadOnlyScoreFileKeepsItsTable) {
  EnsureScoreFile();
  const std::string before = FileBytes(ScoreFile);
  // Here the folder is writable, and renaming a new file over the old one asks for no write
  // permission on the old one. The rewrite has to respect the file's own mode.
  ASSERT_EQ(chmod(ScoreFile, 0444), 0);
  LendFolder(folder.Path());
  AsUnprivilegedUser([&] {
    WriteScoreFile(TableWithNewEntry());
    EXPECT_EQ(FileBytes(ScoreFile), before);
    EXPECT_EQ(folder.Names(), std::vector<std::string>{ScoreFile});
  });
}

TEST_F(ScoreFileTest, RewriteKeepsTheFilesPermissions) {
  EnsureScoreFile();
  // A newly created file would take its mode from the creation flags and the umask, so the rewrite
  // has to carry 0640 over.
  chmod(ScoreFile, 0640);
  WriteScoreFile(TableWithNewEntry());
  struct stat rewritten;
  ASSERT_EQ(stat(ScoreFile, &rewritten), 0);
  EXPECT_EQ(rewritten.st_mode & 0777, 0640u);
  EXPECT_EQ(ReadScoreFile()[0].name, "NEW");
}

TEST_F(ScoreFileTest, CreateInAReadOnlyFolderFailsQuietly) {
  LendFolder(folder.Path());
  AsUnprivilegedUser([&] {
    ASSERT_EQ(chmod(".", 0555), 0);
    EnsureScoreFile();
    chmod(".", 0755);
    EXPECT_TRUE(folder.Names().empty());
    EXPECT_EQ(ReadTenthScore(), 0);
  });
}

// A disk that fills up in the middle of the write: the file size limit makes
// every write past it fail, for any user.
class FullDisk {
 public:
  explicit FullDisk(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    // SIGXFSZ would end the process by default. With it ignored, a write past the limit fails with
    // an error that the code under test can handle.
    previousHandler_ = signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved_;
    // Only the soft limit goes down; the hard limit stays, so the destructor may raise the soft
    // one again without special rights.
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FullDisk() {
    // The limit goes up before the old handler returns, so no write in between can meet the
    // signal.
    setrlimit(RLIMIT_FSIZE, &saved_);
    signal(SIGXFSZ, previousHandler_);
  }
  FullDisk(const FullDisk&) = delete;
  FullDisk& operator=(const FullDisk&) = delete;

 private:
  rlimit saved_{};
  void (*previousHandler_)(int) = SIG_DFL;
};

TEST_F(ScoreFileTest, RewriteOnAFullDiskLeavesTheOldFile) {
  EnsureScoreFile();
  const std::string before = FileBytes(ScoreFile);
  {
    // The rewritten table takes 204 bytes, 24 for the new line and 20 for each of the nine others,
    // so the limit stops it about halfway.
    FullDisk full(100);
    WriteScoreFile(TableWithNewEntry());
  }
  EXPECT_EQ(FileBytes(ScoreFile), before);
  EXPECT_EQ(folder.Names(), std::vector<std::string>{ScoreFile});
}

TEST_F(ScoreFileTest, RewriteReplacesTheFileWholeAndLeavesNothingBeside) {
  EnsureScoreFile();
  const std::string before = FileBytes(ScoreFile);
  // A reader that opened the old table before the rewrite still reads all
  // of it: the new table arrives as a new file, never over the old bytes.
  std::ifstream reader(ScoreFile, std::ios::binary);
  WriteScoreFile(TableWithNewEntry());
  const std::string seenByReader((std::istreambuf_iterator<char>(reader)),
                                 std::istreambuf_iterator<char>());
  EXPECT_EQ(seenByReader, before);
  EXPECT_EQ(ReadScoreFile()[0].name, "NEW");
  EXPECT_EQ(folder.Names(), std::vector<std::string>{ScoreFile});
}

}  // namespace
}  // namespace kelvarin::testing
