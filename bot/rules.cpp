/*
 * Works out what must follow the end of a level and compares it with what the game did.
 * ExpectedAfter turns the facts of the level into the next score, level and bonus threshold, and
 * CheckNextLevel reports the first of these that differs. The bonus and countdown tables are
 * searched from the front, so the order of their rows matters.
 */
#include "rules.h"

#include <algorithm>
#include <array>

namespace kelvarin::bot {

namespace {

// LoopBonus reads `from` as a lower bound, CountdownSeconds as an upper one.
struct Step {
  int from;
  int value;
};

// Loop bonus by the loops made: from this many loops, these points.
constexpr std::array<Step, 5> LoopBonuses = {{{20, 5000}, {16, 3000}, {12, 1500}, {8, 800}, {4, 400}}};
// Countdown by level: up to this level, these seconds.
constexpr std::array<Step, 6> Countdowns = {{{3, 40}, {7, 35}, {12, 30}, {19, 25}, {25, 20}, {29, 15}}};
constexpr int LateCountdown = 10;
constexpr int BonusRoundCountdown = 20;
constexpr int DryPipeCost = 20;
constexpr long long BonusRoundEvery = 8000;

std::string Mismatch(const char* what, long long expected, long long actual) {
  return std::string(what) + " is " + std::to_string(actual) + " where the rules give " + std::to_string(expected);
}

}  // namespace

// Rows run from high to low, so the first match is the largest: 13 loops match the row for 12 and
// give 1500, 3 loops give 0.
int LoopBonus(int loops) {
  for (const Step& step : LoopBonuses)
    if (loops >= step.from) return step.value;
  return 0;
}

// Level 8 is past the row for 7 and gets 30 seconds from the row for 12.
int CountdownSeconds(int level, bool bonusRound) {
  if (bonusRound) return BonusRoundCountdown;
  for (const Step& step : Countdowns)
    if (level <= step.from) return step.value;
  return LateCountdown;
}

long long ScoreNeeded(long long score, int level) { return score + 10LL * level + 200; }

AfterLevel ExpectedAfter(const LevelFacts& facts) {
  AfterLevel after;
  // The bonus must go on before the dry pipes come off, because of the floor at 0: 10 points, 400
  // bonus and one dry pipe make 390, not 400.
  after.score = facts.scoreAtEnd + LoopBonus(facts.loops);
  // Each removal is shown at once, and a score shown below 0 becomes 0.
  if (!facts.bonusRound)
    for (int pipe = 0; pipe < facts.dryPipes; ++pipe) after.score = std::max(0LL, after.score - DryPipeCost);
  long long needed = facts.scoreNeeded;
  const bool sinkMissed = !facts.bonusRound && facts.sinkLevel && !facts.sinkReached;
  // Lifting the need above the score ends the game for a missed sink, however many points were
  // made, and rules out a bonus round as well.
  if (sinkMissed && after.score >= needed) needed = after.score + 5;
  after.bonusRound = after.score >= needed && after.score >= facts.nextBonusAt;
  after.goesOn = after.score >= needed || after.bonusRound;
  // A bonus round keeps the level number, and its threshold moves on by one stride of 8000.
  after.level = after.bonusRound ? facts.level : facts.level + 1;
  after.nextBonusAt = facts.nextBonusAt + (after.bonusRound ? BonusRoundEvery : 0);
  return after;
}

std::string CheckNextLevel(const AfterLevel& expected, long long score, int level, bool bonusRound,
                           long long nextBonusAt) {
  // Checked first, since the other expected values describe a level that should not exist if the
  // game ends.
  if (!expected.goesOn) return "the game went on to another level where the rules end it";
  if (score != expected.score) return Mismatch("the score after the level end", expected.score, score);
  if (bonusRound != expected.bonusRound) return Mismatch("the bonus round", expected.bonusRound, bonusRound);
  if (level != expected.level) return Mismatch("the level", expected.level, level);
  if (nextBonusAt != expected.nextBonusAt)
    return Mismatch("the next bonus round's score", expected.nextBonusAt, nextBonusAt);
  return "";
}

}  // namespace kelvarin::bot
