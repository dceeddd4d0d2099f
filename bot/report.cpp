/*
 * Adds up the records of a run and turns the sums into text. Tally takes the games first and then
 * the processes, handing each to a helper that adds to one Totals object. Report asks for those
 * totals, joins in the list from Failures and writes one line or so per topic. Nothing is kept
 * here between calls.
 */
#include "report.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

namespace kelvarin::bot {

namespace {

// A sink level raises one of sinksPassed and sinksFailed, by whether it was passed. sinksReached
// is counted apart from that, so it need not equal sinksPassed.
void TallyLevel(Totals& totals, const LevelOutcome& level, bool passed) {
  ++totals.levelsPlayed;
  totals.levelsPassed += passed;
  totals.bonusRounds += level.facts.bonusRound;
  totals.holeLevels += level.holes;
  totals.holesUsed += level.holeUsed;
  totals.shiftingWallLevels += level.shiftingWalls;
  totals.shiftingWallLevelsPassed += level.shiftingWalls && passed;
  totals.sinkLevels += level.facts.sinkLevel;
  totals.sinksPassed += level.facts.sinkLevel && passed;
  totals.sinksFailed += level.facts.sinkLevel && !passed;
  totals.sinksReached += level.facts.sinkReached;
  totals.sinksOutOfReach += level.sinkOutOfReach;
  totals.boardDirectionalLevels += level.boardDirectional;
  totals.queueDirectionalLevels += level.queueDirectional;
  totals.fixedPipeLevels += level.fixedPipes;
  totals.bigObjectLevels += level.bigObjects;
}

void TallyGame(Totals& totals, const GameRecord& game) {
  ++totals.games;
  totals.failedGames += !game.failure.empty();
  const int reached = game.levels.empty() ? game.finalLevel : game.levels.back().facts.level;
  totals.maxLevel = std::max(totals.maxLevel, reached);
  totals.virtualMs += game.virtualMs;
  totals.longestGameMs = std::max(totals.longestGameMs, game.virtualMs);
  // The level itself is the index, so it must not be negative. A game ending on level 7 grows a
  // shorter vector to 8 places, and the new ones start at 0.
  if (totals.gamesEndingOn.size() <= static_cast<std::size_t>(reached))
    totals.gamesEndingOn.resize(static_cast<std::size_t>(reached) + 1);
  ++totals.gamesEndingOn[static_cast<std::size_t>(reached)];
  // Every level but the last of a finished game was passed.
  for (std::size_t i = 0; i < game.levels.size(); ++i) {
    const bool last = i + 1 == game.levels.size();
    // Counted before the skip below, which would otherwise lose a last level that was given up.
    totals.endedOnPurpose += game.levels[i].gaveUp;
    // Cut off, or given up: neither passed nor lost.
    if (last && (!game.failure.empty() || game.levels[i].gaveUp)) continue;
    // Five levels played to the end give 4 passed and 1 lost. With a failure in the fifth, 4 are
    // tallied and the fifth is missing from levelsPlayed too.
    TallyLevel(totals, game.levels[i], !last);
  }
}

void TallyProcess(Totals& totals, const ProcessRecord& process) {
  // A negative first reading keeps the process out of all the memory figures.
  if (process.rssFirst < 0) return;
  totals.rssFirst.Take(process.rssFirst);
  totals.rssLast.Take(process.rssLast);
  totals.rssMax = std::max(totals.rssMax, process.rssMax);
  // The maximum starts at 0, so a process that shrank leaves it alone.
  totals.rssGrowthMax = std::max(totals.rssGrowthMax, process.rssLast - process.rssFirst);
}

// Readings of 5000 and 5600 give "5000-5600 kB", equal ones a single figure, and a span that took
// no reading shows its start value, "-1 kB".
std::string SpanText(const Totals::Span& span) {
  return std::to_string(span.low) + (span.high > span.low ? "-" + std::to_string(span.high) : "") + " kB";
}

// Hours are not wrapped into days, and the part of a second is dropped: 3725900 ms is 3725 s,
// written 1:02:05.
std::string Duration(long long ms) {
  const long long seconds = ms / 1000;
  char text[32];
  std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", seconds / 3600, seconds / 60 % 60, seconds % 60);
  return text;
}

std::string Histogram(const Totals& totals) {
  std::ostringstream out;
  for (std::size_t level = 0; level < totals.gamesEndingOn.size(); ++level)
    if (totals.gamesEndingOn[level] > 0) out << " " << level << ":" << totals.gamesEndingOn[level];
  return out.str();
}

}  // namespace

// low needs the test for -1, which means no reading yet, because a plain minimum would stay at -1;
// high rises from it by itself.
void Totals::Span::Take(long kb) {
  low = low < 0 ? kb : std::min(low, kb);
  high = std::max(high, kb);
}

Totals Tally(const FleetResult& result) {
  Totals totals;
  for (const GameRecord& game : result.games) TallyGame(totals, game);
  for (const ProcessRecord& process : result.processes) TallyProcess(totals, process);
  return totals;
}

// Level 0 marks a game that failed before a level was recorded. Each entry ends in its own line
// break, and with no failures the text is empty, which Report tests for.
std::string Failures(const FleetResult& result) {
  std::ostringstream out;
  for (const GameRecord& game : result.games)
    if (!game.failure.empty())
      out << "  --clock " << game.clock << ", game " << game.gameInProcess << " of its process, level "
          << (game.levels.empty() ? 0 : game.levels.back().facts.level) << ": " << game.failure << "\n"
          << "    recording: " << game.recording << "\n";
  for (const ProcessRecord& process : result.processes)
    if (!process.failure.empty()) out << "  process --clock " << process.clock << ": " << process.failure << "\n";
  return out.str();
}

std::string Report(const FleetResult& result, const FleetOptions& options) {
  const Totals t = Tally(result);
  // The cast comes before the division to keep the fraction: 7 levels in 2 games give 3.5.
  const double meanLevel = t.games > 0 ? static_cast<double>(t.levelsPlayed) / t.games : 0;
  std::ostringstream out;
  out << "Kelvarin bot: " << t.games << " games in " << result.processes.size() << " processes (" << options.jobs
      << " at a time, up to " << options.gamesPerProcess << " games each), first start clock "
      << ClockText(options.firstClock) << "\n";
  out << "invariant failures: " << t.failedGames << " games";
  const std::string failures = Failures(result);
  out << (failures.empty() ? "\n" : ":\n" + failures);
  out << "levels: " << t.levelsPlayed << " played, " << t.levelsPassed << " passed, max level " << t.maxLevel << ", "
      << meanLevel << " a game\n";
  out << "games by the level they ended on:" << Histogram(t) << "\n";
  out << "games ended on purpose at level " << options.lastLevel << ": " << t.endedOnPurpose << "\n";
  out << "bonus rounds: " << t.bonusRounds << "\n";
  out << "holes: " << t.holeLevels << " levels, water through a hole in " << t.holesUsed << "\n";
  out << "shifting walls: " << t.shiftingWallLevels << " levels, " << t.shiftingWallLevelsPassed << " passed\n";
  out << "sinks: " << t.sinkLevels << " levels, " << t.sinksPassed << " passed, " << t.sinksFailed
      << " failed, water into the sink in " << t.sinksReached << "; no way into the sink in " << t.sinksOutOfReach
      << "\n";
  out << "directional pipes: on the board in " << t.boardDirectionalLevels << " levels, from the queue in "
      << t.queueDirectionalLevels << "\n";
  out << "tubs or bonus pipes: " << t.fixedPipeLevels << " levels; big objects: " << t.bigObjectLevels << " levels\n";
  out << "virtual time: " << Duration(t.virtualMs) << " in all, longest game " << Duration(t.longestGameMs) << " (cap "
      << Duration(options.gameCapMs) << ")\n";
  out << "real time: " << static_cast<long long>(result.realSeconds) << " s\n";
  out << "memory (VmRSS of each game process): first " << SpanText(t.rssFirst) << ", last " << SpanText(t.rssLast)
      << ", max " << t.rssMax << " kB, most growth in one process " << t.rssGrowthMax << " kB\n";
  return out.str();
}

}  // namespace kelvarin::bot
