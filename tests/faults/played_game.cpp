/*
 * Steers the game by sending keys and running it until the expected screen shows, so each function
 * must start at the screen where the one before it stopped. A screen that does not show in time is
 * recorded as a test failure, and the steps after it still run.
 */
#include "played_game.h"

#include <gtest/gtest.h>

namespace kelvarin::testing {

namespace {

void Answer(HarnessClient& game, const std::string& key) {
  const std::string reply = game.Send("key " + key);
  if (reply != "ok") ADD_FAILURE() << "key " << key << " answered `" << reply << "`";
}

}  // namespace

void StartLevel(HarnessClient& game) {
  game.Run(4000);
  // The reply is not checked, unlike in Answer: a caller may expect a game that has already ended
  // here.
  game.Send("key Enter");
  game.Run(100);
}

void LayDryPipe(HarnessClient& game) { PlaceFrontPieceOn(game, {7, 11}, 60); }

void LoseWithAScore(HarnessClient& game) {
  LayPipeAtTheWell(game);
  EXPECT_TRUE(RunUntil(
      game, [&] { return LevelOverShown(game); }, 60000))
      << "the level ends";
  EXPECT_TRUE(RunUntil(
      game, [&] { return InitialsAsked(game) || ScoreboardShown(game); }, 30000))
      << "the initials or the score board";
  // The entry begins after the fanfare and two seconds to read the news.
  if (InitialsAsked(game)) game.Run(3500);
  EXPECT_GT(std::stoi(game.State("score")), 0);
}

int LeaveThroughTheExitScreen(HarnessClient& game) {
  // Only an open entry needs Enter; a score that did not qualify is at the board already.
  if (InitialsAsked(game)) Answer(game, "Enter");
  EXPECT_TRUE(RunUntil(
      game, [&] { return ScoreboardShown(game); }, 30000))
      << "the score board";
  game.Run(100);  // the board throws away the input before it, then waits
  Answer(game, "x");
  EXPECT_TRUE(RunUntil(
      game, [&] { return PlayAgainAsked(game); }, 5000))
      << "play again?";
  Answer(game, "n");
  EXPECT_TRUE(RunUntil(
      game, [&] { return ExitScreenShown(game); }, 5000))
      << "the exit screen";
  Answer(game, "E");
  return game.Finish();
}

}  // namespace kelvarin::testing
