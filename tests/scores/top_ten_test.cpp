// The top ten: who qualifies, the initials entry, where a new entry goes,
// the score board and the game-over sequence, on the fake host.
#include "scores/top_ten.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/strings.h"
#include "scores/score_file.h"
#include "support/test_game.h"

namespace kelvarin::testing {
namespace {

std::string Scramble(std::string text) {
  ScrambleText(text, ScoreKey());
  return text;
}

// A score file of ten records named S1..S10 with these score texts.
void WriteTable(const std::vector<std::string>& scores) {
  std::string bytes;
  for (std::size_t k = 0; k < scores.size(); ++k)
    bytes += Scramble("S" + std::to_string(k + 1)) + "," + Scramble(scores[k]) + "," +
             Scramble(" 1") + "," + Scramble("01-01-2000") + "\r\n";
  WriteBytes(ScoreFile, bytes);
}

std::vector<std::string> Names(const TopTen& table) {
  std::vector<std::string> names;
  for (const ScoreRecord& record : table) names.push_back(record.name);
  return names;
}

class TopTenTest : public ::testing::Test {
 protected:
  CurrentTempFolder folder;
  TestGame test;
  Game& game = test.game;

  // A distinctive screen on both pages, to see what is restored.
  void PaintPages() {
    // Stripes 7 pixels wide run through the sixteen colours, and page 1 is five colours ahead of
    // page 0. No pixel is alike on both pages, so a screen restored from the wrong page shows.
    for (int page = 0; page < 2; ++page)
      for (std::size_t i = 0; i < test.pc.surface.pages[page].size(); ++i)
        test.pc.surface.pages[page][i] = static_cast<std::uint8_t>((i / 7 + page * 5) % 16);
  }
};

struct Qualifying {
  const char* file;  // "default", "none", or the score text of all ten records
  double score;
  bool qualifies;
};

TEST_F(TopTenTest, QualifyingMeansNotZeroAndAtLeastTheTenth) {
  // A score must differ from zero and reach the tenth record's. With a tenth of -5, a score of -5
  // qualifies and 0 does not, though it is higher. With no file the tenth counts as 0, so 10
  // qualifies.
  const std::vector<Qualifying> cases = {
      {"default", 1, true}, {"default", 0, false}, {"default", -5, false}, {"none", 10, true},
      {" 500", 500, true},  {" 500", 499, false},  {" 500", 501, true},    {"-5", 0, false},
      {"-5", -5, true},     {"-5", -6, false},
  };
  for (const Qualifying& c : cases) {
    // EnsureScoreFile leaves an existing file alone and "none" needs no file, so the table of the
    // case before has to go.
    std::filesystem::remove(ScoreFile);
    if (std::string(c.file) == "default")
      EnsureScoreFile();
    else if (std::string(c.file) != "none")
      WriteTable(std::vector<std::string>(10, c.file));
    game.state.score = c.score;
    EXPECT_EQ(QualifiesForTopTen(game), c.qualifies) << c.file << " " << c.score;
  }
}

struct Insertion {
  std::vector<std::string> scores;  // of S1..S10 in the file
  double score;
  std::vector<std::string> names;  // after the insertion
};

TEST_F(TopTenTest, NewEntryGoesAheadOfEqualOlderScores) {
  const std::vector<std::string> falling = {" 1000", " 900", " 800", " 700", " 600",
                                            " 500",  " 400", " 300", " 200", " 100"};
  // The new entry stands ahead of equals, so 100 against a tenth of 100 pushes S10 out. The last
  // case shows that the whole table is sorted, not just searched for a gap: from 5, 50 and 500, a
  // 70 gives S3, NEW, S2, S1. The zeros keep their order, and S10 drops off.
  const std::vector<Insertion> cases = {
      {falling, 100, {"S1", "S2", "S3", "S4", "S5", "S6", "S7", "S8", "S9", "NEW"}},
      {falling, 500, {"S1", "S2", "S3", "S4", "S5", "NEW", "S6", "S7", "S8", "S9"}},
      {falling, 5000, {"NEW", "S1", "S2", "S3", "S4", "S5", "S6", "S7", "S8", "S9"}},
      {std::vector<std::string>(10, " 50"),
       50,
       {"NEW", "S1", "S2", "S3", "S4", "S5", "S6", "S7", "S8", "S9"}},
      {{" 5", " 50", " 500", "0", "0", "0", "0", "0", "0", "0"},
       70,
       {"S3", "NEW", "S2", "S1", "S4", "S5", "S6", "S7", "S8", "S9"}},
  };
  for (const Insertion& c : cases) {
    WriteTable(c.scores);
    game.state.score = c.score;
    InsertScore(game, "NEW");
    EXPECT_EQ(Names(ReadScoreFile()), c.names) << "score " << c.score;
  }
}

TEST_F(TopTenTest, NewEntryHoldsTheGamesScoreLevelAndDate) {
  EnsureScoreFile();
  game.state.score = 1250;
  game.state.level = 7;
  test.device.date = {12, 31, 1999};
  InsertScore(game, "ABC");
  const TopTen table = ReadScoreFile();
  EXPECT_EQ(table[0].name, "ABC");
  EXPECT_EQ(table[0].score, " 1250");
  EXPECT_EQ(table[0].level, " 7");
  EXPECT_EQ(table[0].date, "12-31-1999");
  for (std::size_t k = 1; k < table.size(); ++k) {
    EXPECT_EQ(table[k].name, "___");
    // The older records move down one place. Their scores are written anew from the value and gain
    // a blank, while their levels stay the text "0".
    EXPECT_EQ(table[k].score, " 0");
    EXPECT_EQ(table[k].level, "0");
    EXPECT_EQ(table[k].date, "--/--/---");
  }
}

struct Typing {
  std::vector<std::string> keys;  // all waiting at once
  std::string name;
  std::size_t keysLeft;  // in the keyboard buffer afterwards
};

TEST_F(TopTenTest, InitialsAreUpToThreeAcceptedCharacters) {
  const std::vector<Typing> cases = {
      {{"Enter"}, "???", 0},
      {{"a", "b", "c", "d"}, "ABC", 1},
      {{"a", "Backspace", "b", "Enter"}, "B", 0},
      {{"a", "b", "Backspace", "Enter"}, "A", 0},
      {{"Backspace", "x", "Enter"}, "X", 0},
      {{"1", "@", "`"}, "1@`", 0},
      {{"[", "\\", "]"}, "[\\]", 0},
      {{":", "^", "_"}, ":^_", 0},
      {{"Space", ",", "-", "/", "Enter"}, "???", 0},
      {{"{", "~", "!", "z", "Enter"}, "Z", 0},
      {{"Escape", "Tab", "Up", "F1", "q", "Enter"}, "Q", 0},
  };
  for (const Typing& c : cases) {
    // A key left over from the case before, such as that "d", would otherwise be typed first.
    test.pc.keyboard.keys.clear();
    for (const std::string& key : c.keys) test.KeyAt(0, key);
    EXPECT_EQ(EnterInitials(game), c.name) << c.keys.size() << " keys";
    EXPECT_EQ(test.pc.keyboard.keys.size(), c.keysLeft);
  }
}

// Every character code a keystroke can carry, each typed alone and
// followed by Enter: the digits, the letters and what lies between and
// around them, from "0" (48) to "z" (122), make a one-character name (in
// upper case); every other code, control codes included, is ignored.
TEST_F(TopTenTest, EveryCharacterCodeIsAcceptedOrIgnoredAsInitial) {
  struct Range {
    int first, last;
    bool accepted;
  };
  const std::vector<Range> ranges = {{0, 47, false}, {48, 122, true}, {123, 127, false}};
  Keystroke enter;
  ASSERT_TRUE(KeystrokeForName("Enter", enter));
  for (const Range& range : ranges) {
    for (int code = range.first; code <= range.last; ++code) {
      // Both the buffer and the pending keys are set anew for each code, so a key that one code
      // left unread cannot answer for the next.
      test.pc.keyboard.keys.clear();
      test.device.pendingKeys = {{0, {static_cast<std::uint8_t>(code), 0}}, {0, enter}};
      std::string name(1, static_cast<char>(code));
      UpperCase(name);
      EXPECT_EQ(EnterInitials(game), range.accepted ? name : "???") << "character code " << code;
    }
  }
}

TEST_F(TopTenTest, MouseClicksDoNothingDuringTheEntry) {
  DeliverPress(test.pc.mouse, LeftButton);
  DeliverPress(test.pc.mouse, RightButton);
  test.KeyAt(0.5, "Enter");
  EXPECT_EQ(EnterInitials(game), "???");
}

struct Field {
  std::vector<std::pair<double, std::string>> keys;  // moment in seconds, key
  std::string shown;                                 // the field when the entry ends
};

// What the field shows when the entry ends: the cursor "-" at once, then
// "_" and "-" in turn with each new units digit of the seconds; a typed
// character redraws the field without its cursor; the third is never drawn.
TEST_F(TopTenTest, FieldShowsTheBlinkingCursorAndNeverTheThirdCharacter) {
  if (!test.fontsLoaded) GTEST_SKIP() << "the built fonts are needed to see the field";
  // The clock decides the cursor: Enter at 0.2 finds "-", at 1.0 the units digit is new and it is
  // "_", at 2.0 "-" again. After "a" at 0.1 the cursor is gone until 1.0. The field shows letters
  // as typed; the upper case belongs to the returned name.
  const std::vector<Field> cases = {
      {{{0.2, "Enter"}}, "-"},
      {{{1.0, "Enter"}}, "_"},
      {{{2.0, "Enter"}}, "-"},
      {{{3.0, "Enter"}}, "_"},
      {{{0.1, "a"}, {0.3, "Enter"}}, "a"},
      {{{0.1, "a"}, {1.0, "Enter"}}, "a_"},
      {{{0.1, "a"}, {0.2, "b"}, {0.3, "Backspace"}, {0.4, "Enter"}}, "a"},
      {{{0.1, "a"}, {0.2, "b"}, {0.3, "c"}}, "ab"},
  };
  for (const Field& c : cases) {
    // A new game for each case starts its clock at zero; the fixture's would carry over the time
    // and the drawings of the case before.
    TestGame fresh;
    for (const auto& [at, key] : c.keys) fresh.KeyAt(at, key);
    EnterInitials(fresh.game);

    // The expected field is drawn on a second game, black text on a white box at the same place,
    // and just this rectangle is compared.
    TestGame expected;
    FillBox(expected.pc.surface, 385, 171, 420, 189, 15);
    DrawText(expected.game, c.shown, 385, 171, Colour(0), expected.game.TitleFont);
    EXPECT_EQ(fresh.Pixels(0, 385, 171, 420, 189), expected.Pixels(0, 385, 171, 420, 189))
        << "expected " << c.shown;
  }
}

TEST_F(TopTenTest, ScoreboardAtGameOverGivesTheScreenBack) {
  EnsureScoreFile();
  PaintPages();
  const Page before = test.pc.surface.pages[0];
  test.KeyAt(0, "x");  // waiting before the board opens: discarded
  test.KeyAt(5, "x");
  ShowScoreboard(game, 0);
  // The clock counts microseconds: had the key at 0 closed the board, it would show less than the
  // five seconds of the second key.
  EXPECT_GE(test.device.now, 5'000'000);
  EXPECT_EQ(test.pc.surface.pages[0], before);
  // Page 1 ends up with page 0's old picture and loses its own, so a caller that needs page 1 must
  // not pass 0.
  EXPECT_EQ(test.pc.surface.pages[1], before);
}

TEST_F(TopTenTest, ScoreboardFromTheOptionsMenuLeavesPageOneAlone) {
  EnsureScoreFile();
  PaintPages();
  const Page menu = test.pc.surface.pages[0];
  const Page savedByTheMenu = test.pc.surface.pages[1];
  test.KeyAt(1, "x");
  ShowScoreboard(game, 1);
  EXPECT_EQ(test.pc.surface.pages[1], savedByTheMenu);
  EXPECT_EQ(GetPixel(test.pc.surface, 66, 25), 1) << "the board area is blue";
  EXPECT_EQ(GetPixel(test.pc.surface, 611, 310), 1);
  EXPECT_EQ(GetPixel(test.pc.surface, 65, 25), menu[25 * ScreenWidth + 65]);
  EXPECT_EQ(GetPixel(test.pc.surface, 612, 310), menu[310 * ScreenWidth + 612]);
  EXPECT_EQ(GetPixel(test.pc.surface, 300, 337), 4) << "the key bar is plain red";
  EXPECT_EQ(GetPixel(test.pc.surface, 65, 328), 0) << "inside its black frame";
  EXPECT_EQ(GetPixel(test.pc.surface, 612, 346), 0);
}

TEST_F(TopTenTest, ScoreboardShowsTheTableAsTheFileHoldsIt) {
  if (!test.fontsLoaded) GTEST_SKIP() << "the built fonts are needed to see the texts";
  // A default record shows its score as "0" before the first rewrite and as
  // " 0" after it; nothing else on the board changes.
  EnsureScoreFile();
  test.KeyAt(1, "x");
  ShowScoreboard(game, 1);
  const Page fresh = test.pc.surface.pages[0];
  WriteScoreFile(ReadScoreFile());
  // The clock runs on from the first showing, so this key has to come later than the one at 1.
  test.KeyAt(2, "x");
  ShowScoreboard(game, 1);
  const Page rewritten = test.pc.surface.pages[0];
  int scoreColumnChanges = 0;
  for (int y = 0; y < ScreenHeight; ++y) {
    for (int x = 0; x < ScreenWidth; ++x) {
      const int i = y * ScreenWidth + x;
      if (fresh[i] == rewritten[i]) continue;
      // The score column, from the first row's top at 116 to 20 pixels below the tenth row's top
      // at 260; the rows are 16 apart.
      EXPECT_TRUE(x >= 220 && x < 318 && y >= 116 && y < 260 + 20) << x << "," << y;
      ++scoreColumnChanges;
    }
  }
  // Without this the test would pass if both pages were the same, for instance with no table
  // drawn.
  EXPECT_GT(scoreColumnChanges, 0);
}

TEST_F(TopTenTest, QualifyingGameIsAnnouncedEnteredAndShown) {
  EnsureScoreFile();
  PaintPages();
  const Page before = test.pc.surface.pages[0];
  game.state.score = 1250;
  game.state.level = 4;
  // Backspace takes back the "j", and "m" as the third character ends the entry without Enter. The
  // "x" at 20 closes the board.
  for (const char* key : {"j", "Backspace", "k", "l", "m"}) test.KeyAt(10, key);
  test.KeyAt(20, "x");
  TopTenSequence(game);

  const TopTen table = ReadScoreFile();
  EXPECT_EQ(table[0].name, "KLM");
  EXPECT_EQ(table[0].score, " 1250");
  EXPECT_EQ(table[0].level, " 4");
  EXPECT_EQ(table[0].date, "01-01-2000");
  EXPECT_EQ(test.pc.surface.pages[0], before) << "the sequence leaves the screen as it was";
  std::vector<int> fanfare;
  for (int f = 100; f <= 500; f += 25) fanfare.push_back(f);
  EXPECT_EQ(test.TonesOf(0.1), fanfare);
  // The 17 tones from 100 to 500 in steps of 25 are the only ones; this catches a tone of another
  // length.
  EXPECT_EQ(test.device.tones.size(), fanfare.size());
}

TEST_F(TopTenTest, SilentFanfareWithTheSoundOff) {
  EnsureScoreFile();
  game.state.score = 30;
  game.state.soundOff = 1;
  test.KeyAt(10, "Enter");
  test.KeyAt(20, "x");
  TopTenSequence(game);
  EXPECT_EQ(ReadScoreFile()[0].name, "???");
  EXPECT_TRUE(test.device.tones.empty());
}

TEST_F(TopTenTest, GameThatDoesNotQualifyOnlySeesTheBoard) {
  EnsureScoreFile();
  const std::string file = FileBytes(ScoreFile);
  game.state.score = 0;
  test.KeyAt(5, "x");
  TopTenSequence(game);
  // A rewrite would show even with no entry added, because it puts a blank before the default
  // scores.
  EXPECT_EQ(FileBytes(ScoreFile), file);
  EXPECT_TRUE(test.device.tones.empty());
  EXPECT_LT(test.device.now, 6'000'000) << "no dialog before the board";
}

}  // namespace
}  // namespace kelvarin::testing
