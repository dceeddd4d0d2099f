// A few whole games of the bot against the built game: every check it
// makes on the way must hold.
#include <gtest/gtest.h>

#include <filesystem>

#include "report.h"

namespace kelvarin::bot {
namespace {

FleetOptions ShortGames(int games, int jobs, int gamesPerProcess) {
  FleetOptions options;
  options.games = games;
  options.jobs = jobs;
  options.gamesPerProcess = gamesPerProcess;
  options.firstClock = 23 * 3600 + 59 * 60;  // past midnight within the first game
  options.lastLevel = 4;                     // a game of three levels, then the water runs dry
  options.binary = KELVARIN_BINARY;
  options.resourceDir = KELVARIN_GAME_DIR;
  options.tempRoot = std::filesystem::temp_directory_path().string();
  options.scoreKey = KELVARIN_SCORE_KEY;
  // Memory is a figure of the long run (README), not something a test of a
  // few games asserts.
  options.rssGrowthKb = 0;
  return options;
}

void ExpectCleanRun(const FleetResult& result, int games) {
  EXPECT_EQ(Failures(result), "");
  ASSERT_EQ(result.games.size(), static_cast<std::size_t>(games));
  for (const GameRecord& game : result.games) {
    EXPECT_EQ(game.failure, "");
    EXPECT_GE(game.levels.size(), 1u);
    EXPECT_GT(game.virtualMs, 0);
    EXPECT_GT(game.residentKb, 0);
  }
}

TEST(BotGamesTest, GamesInProcessesOfTheirOwn) {
  const FleetOptions options = ShortGames(3, 3, 1);
  const FleetResult result = RunFleet(options);
  ExpectCleanRun(result, 3);
  EXPECT_EQ(result.processes.size(), 3u);
}

TEST(BotGamesTest, GamesOneAfterAnotherInOneProcess) {
  const FleetOptions options = ShortGames(3, 1, 3);
  const FleetResult result = RunFleet(options);
  ExpectCleanRun(result, 3);
  ASSERT_EQ(result.processes.size(), 1u);
  EXPECT_EQ(result.processes[0].games, 3);
  const Totals totals = Tally(result);
  EXPECT_EQ(totals.endedOnPurpose + totals.levelsPlayed - totals.levelsPassed, 3) << "each game ended once";
}

}  // namespace
}  // namespace kelvarin::bot
