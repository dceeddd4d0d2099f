#include "fleet.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <thread>

namespace kelvarin::bot {

namespace {

constexpr int SecondsPerDay = 24 * 3600;
// Between the start clocks of two processes: prime, so that the clocks
// spread over the whole day, minutes and seconds alike.
constexpr int ClockStep = 4099;

// The recording each game process writes in its folder.
constexpr const char* RecordingName = "game.rec";

class Fleet {
 public:
  explicit Fleet(const FleetOptions& options) : options_(options) {}

  FleetResult Run() {
    const auto begin = std::chrono::steady_clock::now();
    std::vector<std::thread> workers;
    for (int j = 0; j < std::max(1, options_.jobs); ++j) workers.emplace_back([this] { Work(); });
    for (std::thread& worker : workers) worker.join();
    result_.realSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    return result_;
  }

 private:
  const FleetOptions& options_;
  std::mutex mutex_;
  int ticketsTaken_ = 0;
  int processesStarted_ = 0;
  FleetResult result_;

  // One game more, if the run wants one.
  bool TakeTicket() {
    std::lock_guard lock(mutex_);
    if (ticketsTaken_ >= options_.games) return false;
    ++ticketsTaken_;
    return true;
  }

  int NextProcess() {
    std::lock_guard lock(mutex_);
    return processesStarted_++;
  }

  void Work() {
    while (TakeTicket()) RunProcess(NextProcess());
  }

  void Keep(const GameRecord& game) {
    std::lock_guard lock(mutex_);
    result_.games.push_back(game);
    if (!options_.progress) return;
    std::fprintf(stderr, "game %zu (clock %s, game %d): level %d, score %lld, %lld s virtual, %ld kB%s%s\n",
                 result_.games.size(), game.clock.c_str(), game.gameInProcess, game.finalLevel, game.finalScore,
                 game.virtualMs / 1000, game.residentKb,
                 game.failure.empty() ? "" : ", FAILED: ", game.failure.c_str());
    for (const LevelOutcome& level : game.levels)
      std::fprintf(
          stderr,
          "  level %d%s%s%s: score %lld to %lld (needed %lld), way worth %.0f, %d pieces, %d parked, %d new ways\n",
          level.facts.level, level.facts.bonusRound ? " (bonus round)" : "", level.facts.sinkLevel ? " (sink)" : "",
          level.shiftingWalls ? " (shifting walls)" : "", level.scoreAtStart, level.facts.scoreAtEnd,
          level.facts.scoreNeeded, level.plannedPoints, level.placements, level.parked, level.replans);
  }

  void KeepProcess(const ProcessRecord& process) {
    std::lock_guard lock(mutex_);
    result_.processes.push_back(process);
  }

  static void NoteMemory(ProcessRecord& process, long kb) {
    if (kb < 0) return;
    if (process.rssFirst < 0) process.rssFirst = kb;
    process.rssLast = kb;
    process.rssMax = std::max(process.rssMax, kb);
  }

  void ReturnTicket() {
    std::lock_guard lock(mutex_);
    --ticketsTaken_;
  }

  // A process plays games while it holds a ticket for the next one; a
  // failed game ends it, and the ticket it held for a next game goes back.
  void RunProcess(int index) {
    ProcessRecord process;
    process.clock = ClockText((options_.firstClock + index * ClockStep) % SecondsPerDay);
    std::mt19937 random(static_cast<unsigned>(ParseClock(process.clock)));
    try {
      const GameFolder folder(options_.resourceDir, options_.tempRoot);
      GameProcess game(
          {options_.binary, folder.Path(), process.clock, RecordingName, std::chrono::milliseconds(60000)});
      Session session(game, options_.gameCapMs, options_.trace ? stderr : nullptr);
      GamePlayer player(session, folder, options_.scoreKey, random, options_.lastLevel);
      bool failed = false;
      for (bool more = true; more && !failed;) {
        GameRecord record;
        record.clock = process.clock;
        record.gameInProcess = ++process.games;
        more = process.games < options_.gamesPerProcess && TakeTicket();
        if (PlayOne(player, record, more)) {
          NoteMemory(process, record.residentAtStartKb);
          NoteMemory(process, record.residentKb);
          continue;
        }
        failed = true;
        if (more) ReturnTicket();
        record.recording = SaveRecording(game, folder, record.clock + "-game-" + std::to_string(process.games));
        Keep(record);
      }
      if (options_.keepRecordings && !failed) SaveRecording(game, folder, process.clock);
      if (options_.rssGrowthKb > 0 && process.rssLast - process.rssFirst > options_.rssGrowthKb)
        process.failure = "memory grew from " + std::to_string(process.rssFirst) + " kB to " +
                          std::to_string(process.rssLast) + " kB";
    } catch (const GameFailure& failure) {
      process.failure = failure.what();  // the game could not be started
    }
    KeepProcess(process);
  }

  // False when the game failed; a failed game is kept once its recording
  // is saved.
  bool PlayOne(GamePlayer& player, GameRecord& record, bool another) {
    try {
      player.Play(record, another);
    } catch (const GameFailure& failure) {
      record.failure = failure.what();
      return false;
    }
    Keep(record);
    return true;
  }

  // The recording of the process so far, as kelvarin-bot-WHAT.rec in the
  // recordings folder (a failed game's replays it after the process's games
  // before it); where it went, or why it did not. A game that still runs is
  // ended first, so that it writes the time up to its end.
  std::string SaveRecording(GameProcess& game, const GameFolder& folder, const std::string& what) {
    if (!game.Ended()) game.Send("quit");
    std::string name = "kelvarin-bot-" + what + ".rec";
    std::replace(name.begin(), name.end(), ':', '-');
    const std::filesystem::path path = std::filesystem::path(options_.recordingsDir) / name;
    std::error_code error;
    std::filesystem::copy_file(std::filesystem::path(folder.Path()) / RecordingName, path,
                               std::filesystem::copy_options::overwrite_existing, error);
    return error ? "not saved: " + error.message() : path.string();
  }
};

}  // namespace

std::string ClockText(int seconds) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", seconds / 3600 % 24, seconds / 60 % 60, seconds % 60);
  return text;
}

int ParseClock(const std::string& text) {
  int h = 0, m = 0, s = 0;
  char end = 0;
  if (std::sscanf(text.c_str(), "%d:%d:%d%c", &h, &m, &s, &end) == 3) {
    if (h < 0 || h > 23 || m < 0 || m > 59 || s < 0 || s > 59) return -1;
    return (h * 60 + m) * 60 + s;
  }
  if (std::sscanf(text.c_str(), "%d%c", &s, &end) == 1 && s >= 0) return s % SecondsPerDay;
  return -1;
}

FleetResult RunFleet(const FleetOptions& options) { return Fleet(options).Run(); }

}  // namespace kelvarin::bot
