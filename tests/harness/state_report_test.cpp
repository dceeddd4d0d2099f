// The play state as `state` reports it.
#include <gtest/gtest.h>

#include <sstream>

#include "game/game_state.h"
#include "shell/harness_state.h"

namespace kelvarin {
namespace {

// Fills a GameState by hand, has DescribeState turn it into text and compares that text with the
// expected name=value pairs. Pairs splits the text at whitespace, so the tests fix the wording and
// the order of the pairs, but not whether spaces or line ends stand between them.
std::vector<std::string> Pairs(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> pairs;
  for (std::string pair; in >> pair;) pairs.push_back(pair);
  return pairs;
}

TEST(DescribeState, EveryFieldInTheHarnessesOrder) {
  GameState state;
  state.score = 12345;
  state.scoreNeeded = 2000;
  state.nextBonusAt = 16000;
  state.level = 3;
  state.bonusRound = 1;
  state.levelOver = 1;
  state.waterFlowing = 1;
  state.sinkLevel = 1;
  state.shiftingWalls = 1;
  state.clockLeft = 17;
  state.loops = 2;
  state.heldKind = 9;
  state.frontKind = 11;
  state.queuePos = 42;
  state.soundOff = 1;
  state.holding = 1;
  EXPECT_EQ(
      Pairs(DescribeState(state)),
      (std::vector<std::string>{"score=12345", "scoreNeeded=2000", "nextBonusAt=16000", "level=3",
                                "bonusRound=1", "levelOver=1", "waterFlowing=1", "sinkLevel=1",
                                "shiftingWalls=1", "clockLeft=17", "loops=2", "heldKind=9",
                                "frontKind=11", "queuePos=42", "soundOff=1", "holding=1"}));
}

TEST(DescribeState, ScoresAreWholeNumbers) {
  GameState state;
  state.score = -20;
  // Default stream formatting would print a floating-point 1e9 as 1e+09, so this value shows that
  // the digits are written out.
  state.scoreNeeded = 1e9;
  const std::vector<std::string> pairs = Pairs(DescribeState(state));
  EXPECT_EQ(pairs[0], "score=-20");
  EXPECT_EQ(pairs[1], "scoreNeeded=1000000000");
  // The test leaves nextBonusAt alone, so this also pins its starting value.
  EXPECT_EQ(pairs[2], "nextBonusAt=0");
}

}  // namespace
}  // namespace kelvarin
