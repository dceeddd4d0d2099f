// What the game's rules say must follow a level's end, from what the bot
// saw when the water stopped: the score after the loop bonus and the
// removal of dry pipes, and whether a next level, a bonus round or the end
// of the game comes next.
#pragma once

#include <string>

namespace kelvarin::bot {

// The play state at the start of a level and when its water stopped.
struct LevelFacts {
  int level = 0;
  bool bonusRound = false;
  bool sinkLevel = false;
  bool sinkReached = false;
  long long scoreNeeded = 0;
  long long nextBonusAt = 0;
  long long scoreAtEnd = 0;  // when the water stopped
  int loops = 0;
  int dryPipes = 0;  // placed pipes that no water reached
};

struct AfterLevel {
  long long score = 0;  // once the level end has paid and taken off
  bool goesOn = false;  // a next level or bonus round, not the end of the game
  bool bonusRound = false;
  int level = 0;  // of the next level or bonus round
  long long nextBonusAt = 0;
};

AfterLevel ExpectedAfter(const LevelFacts& facts);
int LoopBonus(int loops);
// The countdown a level starts with, in seconds.
int CountdownSeconds(int level, bool bonusRound);
// The score a level (not a bonus round) asks for, from the score it starts with.
long long ScoreNeeded(long long score, int level);

// What is wrong with the start of the level the game went on to, given the
// level before; empty when it is as the rules say.
std::string CheckNextLevel(const AfterLevel& expected, long long score, int level, bool bonusRound,
                           long long nextBonusAt);

}  // namespace kelvarin::bot
