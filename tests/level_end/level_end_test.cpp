// The end of a level on the fake host: the loop bonus, the removal of empty
// pipes, the sink check, bonus rounds and the end of a lost game.
#include "board/level_end.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "board/cells.h"
#include "scores/score_file.h"
#include "support/test_game.h"

namespace kelvarin::testing {
namespace {

// A level that has just ended, at level 1 of a game, on an empty board.
class LevelEndTest : public ::testing::Test {
 protected:
  // Members are built in this order and destroyed in reverse: the folder exists before the game
  // and outlasts it, and the references below need `test` to be built already.
  CurrentTempFolder folder;
  TestGame test;
  Game& game = test.game;
  GameState& state = test.game.state;

  LevelEndTest() {
    ClearBoard(game);
    state.level = 1;
    state.levelOver = 1;
    state.waterFlowing = 1;
    // Not 0, so that a test can see EndLevel clear it.
    state.segmentCounter = 40;
    state.nextBonusAt = 8000;
  }

  // A placed pipe: a grey cell with the placed-piece corner colour, wet
  // when water has reached its top edge.
  void PlacePipe(int c, int r, bool wet) {
    SurfaceImage pipe = SolidImage(39, 26, 7);
    pipe.pixels[0] = 12;
    PutImage(test.pc.surface, game.ColX[c], game.RowY[r], pipe);
    // Set after PutImage, which would paint over it. Colour 9 on the top row of the cell, 18
    // pixels from its left edge, is what marks the pipe as wet.
    if (wet) SetPixel(test.pc.surface, game.ColX[c] + 18, game.RowY[r], 9);
  }

  // The keys a lost game needs once its messages are over: one for the
  // score board, then the answer to the play-again question.
  void AnswerAfterTheBoard(const std::string& answer) {
    // KeyAt takes seconds of the fake clock. The answer comes a second after the score board's
    // key, so that the two are not taken for each other.
    test.KeyAt(60, "x");
    test.KeyAt(61, answer);
  }

  bool Played(int frequency, double duration) const {
    const std::vector<int> tones = test.TonesOf(duration);
    return std::find(tones.begin(), tones.end(), frequency) != tones.end();
  }
};

struct LoopBonusCase {
  int loops;
  double bonus;
};

TEST(LoopBonus, PaysByTheTable) {
  // The rows stand on both sides of each step: 3 loops pay nothing and 4 pay 400, 7 still pay 400
  // and 8 pay 800. From 20 loops on the bonus stays at 5000.
  const std::vector<LoopBonusCase> cases = {
      {0, 0},     {3, 0},     {4, 400},   {7, 400},   {8, 800},   {11, 800},
      {12, 1500}, {15, 1500}, {16, 3000}, {19, 3000}, {20, 5000}, {35, 5000},
  };
  for (const LoopBonusCase& c : cases) {
    // A new folder and game for each row, so that neither the state nor the recorded tones carry
    // over.
    CurrentTempFolder folder;
    TestGame test;
    ClearBoard(test.game);
    test.game.state.score = 100;
    // With nothing needed and the next bonus round out of reach, the loop bonus is the only thing
    // that can change the score.
    test.game.state.scoreNeeded = 0;
    test.game.state.nextBonusAt = 1e9;
    test.game.state.loops = c.loops;
    EXPECT_EQ(EndLevel(test.game), AfterLevel::NextLevel);
    EXPECT_EQ(test.game.state.score, 100 + c.bonus) << c.loops << " loops";
    EXPECT_EQ(test.game.state.loops, 0);
    const std::vector<int> bonusTones = test.TonesOf(0.3);
    // The removal of empty pipes plays a 400 of the same length, so the bonus is recognised by its
    // 410.
    const bool fanfare = std::find(bonusTones.begin(), bonusTones.end(), 410) != bonusTones.end();
    EXPECT_EQ(fanfare, c.bonus > 0) << "the loop-bonus message comes with its tones";
  }
}

TEST_F(LevelEndTest, EndOfLevelResetsTheFlowState) {
  state.scoreNeeded = 0;
  // Two loops are too few for a bonus, yet the count must still go back to 0.
  state.loops = 2;
  EndLevel(game);
  EXPECT_EQ(state.levelOver, 0);
  EXPECT_EQ(state.waterFlowing, 0);
  EXPECT_EQ(state.loops, 0);
  EXPECT_EQ(state.segmentCounter, 0);
}

TEST_F(LevelEndTest, DryPipesAreRemovedAndTheScoreStopsAtZero) {
  state.score = 30;
  state.scoreNeeded = 0;
  PlacePipe(2, 3, false);
  PlacePipe(9, 4, true);
  PlacePipe(14, 11, false);
  EXPECT_EQ(EndLevel(game), AfterLevel::NextLevel);
  EXPECT_EQ(state.score, 0) << "30 - 20 leaves 10; the second removal would leave -10";
  EXPECT_TRUE(IsEmptyCell(game, 2, 3));
  EXPECT_TRUE(IsEmptyCell(game, 14, 11));
  EXPECT_TRUE(IsPlacedPiece(game, 9, 4)) << "a pipe that water reached stays";
  // The 400 announces the removal and each removed pipe adds a 200; the wet pipe adds nothing.
  EXPECT_EQ(test.TonesOf(0.3), (std::vector<int>{400, 200, 200}));
}

// Each dry pipe costs 20 points, however many there are; only the score
// below 0 is cut off.
TEST(EmptyPipes, EachDryPipeCostsTwenty) {
  struct Case {
    double score;
    int dryPipes;
    double after;
  };
  // 45 less two pipes is 5 and stays as it is, while 30 less two pipes would be -10 and becomes 0.
  const std::vector<Case> cases = {
      {100, 0, 100}, {100, 1, 80}, {100, 3, 40}, {45, 2, 5}, {30, 2, 0}};
  for (const Case& c : cases) {
    CurrentTempFolder folder;
    TestGame test;
    Game& game = test.game;
    ClearBoard(game);
    game.state.score = c.score;
    game.state.scoreNeeded = 0;
    game.state.nextBonusAt = 1e9;
    SurfaceImage pipe = SolidImage(39, 26, 7);
    pipe.pixels[0] = 12;
    // The pipes stand side by side on row 5 from column 2 on, with no water pixel on their top
    // edges, so all of them count as dry.
    for (int k = 0; k < c.dryPipes; ++k)
      PutImage(test.pc.surface, game.ColX[2 + k], game.RowY[5], pipe);
    EndLevel(game);
    EXPECT_EQ(game.state.score, c.after) << c.dryPipes << " dry pipes from " << c.score;
  }
}

TEST_F(LevelEndTest, BoardWithoutPipesStillAnnouncesTheRemoval) {
  state.score = 250;
  // 210 is below the score of 250, so the level is passed and no tones of a lost game join the
  // 400.
  state.scoreNeeded = 210;
  EXPECT_EQ(EndLevel(game), AfterLevel::NextLevel);
  EXPECT_EQ(state.score, 250);
  EXPECT_EQ(test.TonesOf(0.3), std::vector<int>{400});
}

TEST_F(LevelEndTest, BonusRoundNeitherRemovesPipesNorChecksTheSink) {
  state.bonusRound = 1;
  state.score = 9000;
  state.scoreNeeded = 8500;
  state.nextBonusAt = 16000;
  // Outside a bonus round this dry sink would lose the game, and the dry pipe placed below would
  // cost 20 points.
  state.sinkLevel = 1;
  game.sink = {5, 5};
  PlacePipe(3, 3, false);
  EXPECT_EQ(EndLevel(game), AfterLevel::NextLevel);
  EXPECT_EQ(state.score, 9000);
  EXPECT_EQ(state.scoreNeeded, 8500);
  EXPECT_TRUE(IsPlacedPiece(game, 3, 3));
  EXPECT_TRUE(test.TonesOf(0.3).empty());
  // 9000 is short of the next threshold, 16000, so no further round follows this one.
  EXPECT_EQ(state.bonusRound, 0);
}

struct BonusRoundCase {
  double score, scoreNeeded, nextBonusAt;
  int bonusRound;
  int earned;
  double nextAfter;
};

TEST(BonusRounds, EarnedOneThresholdAtATime) {
  // Reaching the threshold is enough: 8000 earns a round and 7999 does not. A score of 25000 is
  // past three thresholds, but each call raises nextBonusAt by one step of 8000, so it earns
  // rounds at 8000, 16000 and 24000 in turn. At 32000 it falls short and bonusRound goes back to
  // 0.
  const std::vector<BonusRoundCase> cases = {
      {7999, 7000, 8000, 0, 0, 8000},     {8000, 7000, 8000, 0, 1, 16000},
      {25000, 24000, 8000, 0, 1, 16000},  {25000, 24000, 16000, 1, 1, 24000},
      {25000, 24000, 24000, 1, 1, 32000}, {25000, 24000, 32000, 1, 0, 32000},
  };
  for (const BonusRoundCase& c : cases) {
    CurrentTempFolder folder;
    TestGame test;
    ClearBoard(test.game);
    GameState& state = test.game.state;
    state.score = c.score;
    state.scoreNeeded = c.scoreNeeded;
    state.nextBonusAt = c.nextBonusAt;
    state.bonusRound = c.bonusRound;
    EXPECT_EQ(EndLevel(test.game), AfterLevel::NextLevel);
    EXPECT_EQ(state.bonusRound, c.earned) << c.score << " against " << c.nextBonusAt;
    EXPECT_EQ(state.nextBonusAt, c.nextAfter);
    const std::vector<int> tones = test.TonesOf(0.1);
    const bool fanfare = std::find(tones.begin(), tones.end(), 125) != tones.end();
    EXPECT_EQ(fanfare, c.earned == 1) << "the bonus-round message comes with its tones";
  }
}

struct SinkCase {
  const char* what;
  int sinkLevel;
  bool reached;
  double score;
  double scoreNeededAfter;
  AfterLevel next;
  // Whether the player is told about the missed sink, which is heard as a second 400.
  bool message;
};

TEST(SinkCheck, WaterThatMissedTheSinkLosesTheLevel) {
  // A missed sink lifts scoreNeeded to 5 above the score, 500 to 505, which leaves the score short
  // of it. With a score of 100 the level is lost against 210 anyway, so scoreNeeded stays and no
  // message comes.
  const std::vector<SinkCase> cases = {
      {"missed", 1, false, 500, 505, AfterLevel::NewGame, true},
      {"reached", 1, true, 500, 210, AfterLevel::NextLevel, false},
      {"missed with too low a score", 1, false, 100, 210, AfterLevel::NewGame, false},
      {"no sink on the level", 0, false, 500, 210, AfterLevel::NextLevel, false},
  };
  for (const SinkCase& c : cases) {
    SCOPED_TRACE(c.what);
    CurrentTempFolder folder;
    TestGame test;
    Game& game = test.game;
    ClearBoard(game);
    game.state.level = 1;
    game.state.score = c.score;
    game.state.scoreNeeded = 210;
    game.state.nextBonusAt = 8000;
    game.state.sinkLevel = c.sinkLevel;
    game.sink = {5, 5};
    // The sink counts as reached when water stands on the bottom row of its cell, row 25 of 26,
    // again 18 pixels in.
    if (c.reached) SetPixel(test.pc.surface, game.ColX[5] + 18, game.RowY[5] + 25, 9);
    // The keys serve the rows that lose: Enter for the top-ten name, x for the score board and y
    // to play again. The rows that go on to the next level do not need them.
    test.KeyAt(30, "Enter");
    test.KeyAt(60, "x");
    test.KeyAt(61, "y");
    EXPECT_EQ(EndLevel(game), c.next);
    EXPECT_EQ(game.state.scoreNeeded, c.scoreNeededAfter);
    const std::vector<int> tones = test.TonesOf(0.3);
    // One 400 comes from the removal of empty pipes, which is announced even on an empty board.
    EXPECT_EQ(std::count(tones.begin(), tones.end(), 400), c.message ? 2 : 1);
  }
}

TEST_F(LevelEndTest, LostGameShowsItsFramesAndStartsANewGameOnYes) {
  // With a score of 0 no name is asked for, so the keys for the board and the question are enough.
  state.score = 0;
  state.scoreNeeded = 210;
  AnswerAfterTheBoard("Y");
  EXPECT_EQ(EndLevel(game), AfterLevel::NewGame);
  EXPECT_EQ(test.TonesOf(0.2), (std::vector<int>{200, 400, 600}));
  std::vector<int> melodies;
  // The tones of both melodies have the same length, so they come back as one list: 300 to 400 in
  // tens, then 100 to 500 in hundreds.
  for (int f = 300; f <= 400; f += 10) melodies.push_back(f);
  for (int f = 100; f <= 500; f += 100) melodies.push_back(f);
  EXPECT_EQ(test.TonesOf(0.1), melodies) << "level over, then the play-again question";
  // Pixels includes both corners, so 155 and 25 span 156 by 26 pixels: four cell widths of 39 and
  // one cell height, all in colour 3.
  EXPECT_EQ(test.Pixels(0, game.ColX[6], game.RowY[6], game.ColX[6] + 155, game.RowY[6] + 25),
            std::vector<std::uint8_t>(156 * 26, 3))
      << "the last frame stays on the board";
  EXPECT_EQ(test.pc.surface.displayedPage, Page1Offset) << "the saved board is shown";
}

TEST_F(LevelEndTest, PlayAgainTakesOnlyYOrN) {
  state.score = 0;
  state.scoreNeeded = 210;
  test.KeyAt(60, "x");
  // These keys come while the question is open and must leave it open until the y at 70 seconds.
  for (const char* ignored : {"x", "Enter", "Escape", "F1", "1"}) test.KeyAt(61, ignored);
  test.KeyAt(70, "y");
  EXPECT_EQ(EndLevel(game), AfterLevel::NewGame);
  // The fake clock counts microseconds, so this is the moment of the y; an earlier one would mean
  // that another key was taken as the answer.
  EXPECT_GE(test.device.now, 70'000'000);
}

TEST_F(LevelEndTest, LostGameAnsweredNoTellsTheProgramToEnd) {
  state.score = 0;
  state.scoreNeeded = 210;
  AnswerAfterTheBoard("n");
  EXPECT_EQ(EndLevel(game), AfterLevel::Exit);
  EXPECT_EQ(test.pc.surface.displayedPage, Page0Offset)
      << "the exit screen comes without the saved board shown first";
}

TEST_F(LevelEndTest, LostGameWithTheSoundOffIsSilent) {
  state.soundOff = 1;
  state.score = 150;
  state.scoreNeeded = 1000;
  // Five loops add 400 and the dry pipe takes 20, so 150 becomes 530, still short of 1000. One
  // call thus passes through the loop bonus, the removal and the lost game, each of which has
  // tones when the sound is on.
  state.loops = 5;
  PlacePipe(4, 4, false);
  test.KeyAt(30, "Enter");
  AnswerAfterTheBoard("Y");
  EXPECT_EQ(EndLevel(game), AfterLevel::NewGame);
  EXPECT_TRUE(test.device.tones.empty());
}

TEST_F(LevelEndTest, QualifyingLostGameEntersTheTopTen) {
  EnsureScoreFile();
  state.level = 3;
  state.score = 120;
  // 120 is short of 240, so the game is lost, but it is still enough for first place in the new
  // score file.
  state.scoreNeeded = 240;
  test.KeyAt(30, "e");
  test.KeyAt(30, "v");
  test.KeyAt(30, "Enter");
  AnswerAfterTheBoard("y");
  EXPECT_EQ(EndLevel(game), AfterLevel::NewGame);
  const TopTen table = ReadScoreFile();
  // The name was typed in small letters and is stored in capitals. Score and level are stored as
  // text with a leading space.
  EXPECT_EQ(table[0].name, "EV");
  EXPECT_EQ(table[0].score, " 120");
  EXPECT_EQ(table[0].level, " 3");
}

}  // namespace
}  // namespace kelvarin::testing
