// The summary of a run: games, levels reached, what the bot met on the way,
// time and memory.
#pragma once

#include <string>

#include "fleet.h"

namespace kelvarin::bot {

struct Totals {
  int games = 0;
  int failedGames = 0;
  int endedOnPurpose = 0;  // games the bot let go at the last level
  int maxLevel = 0;
  int levelsPlayed = 0;
  int levelsPassed = 0;
  int bonusRounds = 0;
  int holeLevels = 0, holesUsed = 0;
  int shiftingWallLevels = 0, shiftingWallLevelsPassed = 0;
  int sinkLevels = 0, sinksPassed = 0, sinksFailed = 0, sinksReached = 0, sinksOutOfReach = 0;
  int boardDirectionalLevels = 0, queueDirectionalLevels = 0;
  int fixedPipeLevels = 0, bigObjectLevels = 0;
  long long virtualMs = 0, longestGameMs = 0;
  struct Span {
    long low = -1, high = -1;
    void Take(long kb);
  };
  Span rssFirst, rssLast;  // over the processes, in kB
  long rssMax = -1, rssGrowthMax = 0;
  std::vector<int> gamesEndingOn;  // by final level
};

Totals Tally(const FleetResult& result);
std::string Report(const FleetResult& result, const FleetOptions& options);
// Every failure with what reproduces it: the start clock and the game.
std::string Failures(const FleetResult& result);

}  // namespace kelvarin::bot
