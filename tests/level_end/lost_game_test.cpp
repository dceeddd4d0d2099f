// A lost game end to end through the harness: the level-end messages, the
// game-over frames, a score that enters the top ten with its initials, the
// score board and the play-again question.
//
// A lost game with a score in the top ten: level 1 holds nothing but the
// well, and the default table qualifies any score above 0. Pieces from the
// queue go onto the cell in front of the well's opening, each replacing the
// one before, until one is open towards the well; the water then flows into
// it and scores a few points (2 for every 5 blocks), far below the 210 that
// the level needs, and no other pipe is left on the board to be charged.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/strings.h"
#include "scores/score_file.h"
#include "support/harness_client.h"

namespace kelvarin::testing {
namespace {

constexpr int ColX(int c) { return 66 + 39 * (c - 1); }
constexpr int RowY(int r) { return 25 + 26 * (r - 1); }

// The four records of a score file, unscrambled, one vector a line.
std::vector<std::vector<std::string>> ScoreLines(const std::string& bytes) {
  std::vector<std::vector<std::string>> lines;
  std::istringstream in(bytes);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::vector<std::string> fields;
    std::istringstream split(line);
    std::string field;
    while (std::getline(split, field, ',')) {
      ScrambleText(field, ScoreKey());
      fields.push_back(field);
    }
    lines.push_back(fields);
  }
  return lines;
}

class LostGameTest : public ::testing::Test {
 protected:
  HarnessClient game;

  int Pixel(int x, int y) { return game.Pixel(x, y); }

  // Lets the game run in steps of 100 ms until done, at most maxMs.
  bool RunUntil(const std::function<bool()>& done, int maxMs) {
    for (int ms = 0; ms < maxMs; ms += 100) {
      if (done()) return true;
      game.Run(100);
    }
    return done();
  }

  // The message panels over the board, by their fill colour.
  bool LevelOverShown() { return Pixel(215, 115) == 14; }
  bool InitialsAsked() {
    if (Pixel(215, 190) != 15) return false;
    int black = 0;  // "ENTER INITIALS:"
    for (int x = 229; x < 380; ++x) black += Pixel(x, 179) == 0;
    return black > 5;
  }
  bool ScoreboardShown() { return Pixel(67, 26) == 1 && Pixel(610, 309) == 1; }
  bool PlayAgainAsked() { return Pixel(215, 115) == 2; }

  void StartLevel() {
    game.Run(4000);
    ASSERT_EQ(game.Send("key Enter"), "ok");
    game.Run(100);
    ASSERT_EQ(game.State("level"), "1");
  }

  // Lays a piece open towards the well into the cell in front of it.
  void LayPipeAtTheWell() {
    const std::vector<unsigned char> page = game.Dump();
    auto at = [&](int x, int y) { return page[static_cast<std::size_t>(y) * 640 + x]; };
    int wellC = 0, wellR = 0;
    bool facesRight = false;
    for (int c = 1; c <= 14; ++c)
      for (int r = 1; r <= 11; ++r)
        if (at(ColX(c), RowY(r)) != 4) {
          wellC = c;
          wellR = r;
          // The well facing right is open at its right edge.
          facesRight = at(ColX(c) + 37, RowY(r) + 12) == 7 || at(ColX(c) + 37, RowY(r) + 12) == 15;
        }
    ASSERT_NE(wellC, 0) << "level 1 holds its well";
    const int target = facesRight ? wellC + 1 : wellC - 1;
    const int entryColumn = facesRight ? 0 : 38;  // of the piece, on row 10
    for (int tries = 0; tries < 25; ++tries) {
      const int entry = game.Pixel(13 + entryColumn, 166 + 10);
      ASSERT_EQ(game.Send("press left"), "ok");
      game.Run(60);
      ASSERT_EQ(game.State("holding"), "1");
      game.Send("move " + std::to_string(ColX(target) + 19) + " " +
                std::to_string(RowY(wellR) + 13));
      ASSERT_EQ(game.Send("press left"), "ok");
      game.Run(tries == 0 ? 60 : 1500);  // a placed pipe dissolves first
      ASSERT_EQ(game.State("holding"), "0");
      if (entry == 7 || entry == 15) return;
    }
    FAIL() << "no piece open towards the well came in 25";
  }

  // From the level end to the question of the initials.
  void LoseWithAScore() {
    StartLevel();
    LayPipeAtTheWell();
    ASSERT_TRUE(RunUntil([&] { return LevelOverShown(); }, 60000));
    ASSERT_TRUE(RunUntil([&] { return InitialsAsked(); }, 30000));
    ASSERT_GT(std::stoi(game.State("score")), 0);
  }

  // The score board, then the play-again question.
  void LeaveTheScoreboard() {
    ASSERT_TRUE(RunUntil([&] { return ScoreboardShown(); }, 3000));
    ASSERT_EQ(game.Send("key x"), "ok");
    ASSERT_TRUE(RunUntil([&] { return PlayAgainAsked(); }, 3000));
  }
};

TEST_F(LostGameTest, QualifyingScoreEntersTheTableAndYesStartsANewGame) {
  LoseWithAScore();
  const int score = std::stoi(game.State("score"));
  for (const char* key : {"key x", "key Backspace", "text kv", "key 1"}) {
    ASSERT_EQ(game.Send(key), "ok");
    game.Run(300);
  }
  ASSERT_TRUE(RunUntil([&] { return ScoreboardShown(); }, 3000))
      << "three characters end the entry";

  const auto lines = ScoreLines(game.ReadFile("KELVARIN.SCR"));
  ASSERT_EQ(lines.size(), 10u);
  EXPECT_EQ(lines[0], (std::vector<std::string>{"KV1", " " + std::to_string(score), " 1",
                                                "01-01-2000"}));
  for (std::size_t k = 1; k < lines.size(); ++k)
    EXPECT_EQ(lines[k], (std::vector<std::string>{"___", " 0", "0", "--/--/---"}));

  LeaveTheScoreboard();
  ASSERT_EQ(game.Send("key y"), "ok");
  game.Run(4000);
  EXPECT_EQ(game.State("level"), "1");
  EXPECT_EQ(game.State("score"), "0");
  EXPECT_EQ(game.State("scoreNeeded"), "210");
  EXPECT_EQ(game.Value("shown"), "0");
}

TEST_F(LostGameTest, NoInitialsGiveQuestionMarksAndNoEndsTheProgram) {
  LoseWithAScore();
  ASSERT_EQ(game.Send("key Enter"), "ok");
  ASSERT_TRUE(RunUntil([&] { return ScoreboardShown(); }, 3000));
  EXPECT_EQ(ScoreLines(game.ReadFile("KELVARIN.SCR"))[0][0], "???");

  LeaveTheScoreboard();
  ASSERT_EQ(game.Send("key n"), "ok");
  ASSERT_TRUE(RunUntil([&] { return game.Value("shown") == "0" && Pixel(300, 200) == 14; }, 5000))
      << "the exit screen";
  ASSERT_EQ(game.Send("key E"), "ok");
  EXPECT_EQ(game.Finish(), 0);
}

TEST_F(LostGameTest, ScoreOfZeroShowsOnlyTheBoardAndLeavesTheFile) {
  // No pipe at all: the water meets a dead end at once and the game is lost
  // with a score of 0, which never enters the table.
  StartLevel();
  const std::string before = game.ReadFile("KELVARIN.SCR");
  ASSERT_TRUE(RunUntil([&] { return LevelOverShown(); }, 60000));
  game.Send("tones");
  ASSERT_TRUE(RunUntil([&] { return ScoreboardShown(); }, 20000));
  EXPECT_EQ(game.ReadFile("KELVARIN.SCR"), before);
  EXPECT_EQ(game.State("score"), "0");
  const std::string tones = game.Value("tones");
  EXPECT_NE(tones.find("200:0.2 400:0.2 600:0.2"), std::string::npos) << tones;
  EXPECT_EQ(tones.find("125:0.1"), std::string::npos) << "no top-ten fanfare";

  LeaveTheScoreboard();
  ASSERT_EQ(game.Send("key y"), "ok");
  game.Run(4000);
  EXPECT_EQ(game.State("level"), "1");
}

}  // namespace
}  // namespace kelvarin::testing
