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
#include "support/harness_play.h"

namespace kelvarin::testing {
namespace {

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

  // The initials entry once its panel has asked for them: "ENTER INITIALS:"
  // stands in it.
  bool InitialsTaken() {
    if (!InitialsAsked(game)) return false;
    int black = 0;
    for (int x = 229; x < 380; ++x) black += Pixel(x, 179) == 0;
    return black > 5;
  }

  void StartLevel() {
    StartFirstLevel(game);
    ASSERT_EQ(game.State("level"), "1");
  }

  // From the level end to the question of the initials.
  void LoseWithAScore() {
    StartLevel();
    LayPipeAtTheWell(game);
    ASSERT_TRUE(RunUntil(
        game, [&] { return LevelOverShown(game); }, 60000));
    ASSERT_TRUE(RunUntil(
        game, [&] { return InitialsTaken(); }, 30000));
    ASSERT_GT(std::stoi(game.State("score")), 0);
  }

  // The score board, then the play-again question.
  void LeaveTheScoreboard() {
    ASSERT_TRUE(RunUntil(
        game, [&] { return ScoreboardShown(game); }, 3000));
    game.Run(100);  // the board throws away the input before it, then waits
    ASSERT_EQ(game.Send("key x"), "ok");
    ASSERT_TRUE(RunUntil(
        game, [&] { return PlayAgainAsked(game); }, 3000));
  }
};

TEST_F(LostGameTest, QualifyingScoreEntersTheTableAndYesStartsANewGame) {
  LoseWithAScore();
  const int score = std::stoi(game.State("score"));
  for (const char* key : {"key x", "key Backspace", "text kv", "key 1"}) {
    ASSERT_EQ(game.Send(key), "ok");
    game.Run(300);
  }
  ASSERT_TRUE(RunUntil(
      game, [&] { return ScoreboardShown(game); }, 3000))
      << "three characters end the entry";

  const auto lines = ScoreLines(game.ReadFile("KELVARIN.SCR"));
  ASSERT_EQ(lines.size(), 10u);
  EXPECT_EQ(lines[0],
            (std::vector<std::string>{"KV1", " " + std::to_string(score), " 1", "01-01-2000"}));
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
  ASSERT_TRUE(RunUntil(
      game, [&] { return ScoreboardShown(game); }, 3000));
  EXPECT_EQ(ScoreLines(game.ReadFile("KELVARIN.SCR"))[0][0], "???");

  LeaveTheScoreboard();
  ASSERT_EQ(game.Send("key n"), "ok");
  ASSERT_TRUE(RunUntil(
      game, [&] { return ExitScreenShown(game); }, 5000))
      << "the exit screen";
  ASSERT_EQ(game.Send("key E"), "ok");
  EXPECT_EQ(game.Finish(), 0);
}

TEST_F(LostGameTest, ScoreOfZeroShowsOnlyTheBoardAndLeavesTheFile) {
  // No pipe at all: the water meets a dead end at once and the game is lost
  // with a score of 0, which never enters the table.
  StartLevel();
  const std::string before = game.ReadFile("KELVARIN.SCR");
  ASSERT_TRUE(RunUntil(
      game, [&] { return LevelOverShown(game); }, 60000));
  game.Send("tones");
  ASSERT_TRUE(RunUntil(
      game, [&] { return ScoreboardShown(game); }, 20000));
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
