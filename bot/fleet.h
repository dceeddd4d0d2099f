// Many games side by side: each worker runs game processes one after the
// other, each process started at its own time of day and playing a few
// games in a row; every game goes through every check.
#pragma once

#include <string>
#include <vector>

#include "game_player.h"

namespace kelvarin::bot {

struct FleetOptions {
  int games = 200;
  int jobs = 1;
  int firstClock = 8 * 3600;  // seconds since midnight of the first process's --clock
  int gamesPerProcess = 5;
  // The level from which the bot lets the water run dry, so that its games
  // end (past 122 the levels have no layouts of their own).
  int lastLevel = 130;
  long long gameCapMs = 2LL * 3600 * 1000;        // the longest a game may last, in virtual time
  long rssGrowthKb = KELVARIN_BOT_RSS_GROWTH_KB;  // the most a process may grow over its games; 0: unchecked
  std::string binary;                             // the kelvarin executable
  std::string resourceDir;                        // where its five resource files are
  std::string tempRoot;                           // where the game folders are made
  std::string recordingsDir = ".";                // where the recordings of failed games are saved
  bool keepRecordings = false;                    // and those of the processes whose games all held
  std::string scoreKey;
  bool progress = false;  // a line on stderr for each game
  bool trace = false;     // every move of the bot on stderr
};

struct ProcessRecord {
  std::string clock;
  int games = 0;
  long rssFirst = -1, rssLast = -1, rssMax = -1;  // kB
  std::string failure;
};

struct FleetResult {
  std::vector<GameRecord> games;
  std::vector<ProcessRecord> processes;
  double realSeconds = 0;
};

FleetResult RunFleet(const FleetOptions& options);

// HH:MM:SS of a number of seconds since midnight.
std::string ClockText(int seconds);
// HH:MM:SS, or plain seconds; -1 when it is neither.
int ParseClock(const std::string& text);

}  // namespace kelvarin::bot
