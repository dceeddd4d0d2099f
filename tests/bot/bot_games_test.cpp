// A few whole games of the bot against the built game: every check it
// makes on the way must hold.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "report.h"

namespace kelvarin::bot {
namespace {

namespace fs = std::filesystem;

// A folder for the recordings of failed games, removed at the end.
struct RecordingsFolder {
  RecordingsFolder() {
    std::string pattern = (fs::temp_directory_path() / "kelvarin-bot-recordings-XXXXXX").string();
    if (mkdtemp(pattern.data())) path = pattern;
  }
  ~RecordingsFolder() { fs::remove_all(path); }
  bool Empty() const { return fs::is_empty(path); }
  std::string path;
};

FleetOptions ShortGames(int games, int jobs, int gamesPerProcess) {
  FleetOptions options;
  options.games = games;
  options.jobs = jobs;
  options.gamesPerProcess = gamesPerProcess;
  options.firstClock = 23 * 3600 + 59 * 60;  // past midnight within the first game
  options.lastLevel = 4;                     // a game of three levels, then the water runs dry
  options.binary = KELVARIN_HEADLESS_BINARY;
  options.resourceDir = KELVARIN_GAME_DIR;
  options.tempRoot = std::filesystem::temp_directory_path().string();
  options.scoreKey = KELVARIN_SCORE_KEY;
  // Memory is a figure of the long run (README), not something a test of a
  // few games asserts.
  options.rssGrowthKb = 0;
  return options;
}

// A game in folder at the clock the short games' first process starts at,
// to replay a recording of theirs in.
GameProcess ReplayProcess(const GameFolder& folder) {
  GameStart start;
  start.binary = KELVARIN_HEADLESS_BINARY;
  start.folder = folder.Path();
  start.clock = "23:59:00";
  return GameProcess(start);
}

void ExpectCleanRun(const FleetResult& result, int games, const RecordingsFolder& recordings) {
  EXPECT_EQ(Failures(result), "");
  EXPECT_TRUE(recordings.Empty()) << "a game that holds every check leaves no recording";
  ASSERT_EQ(result.games.size(), static_cast<std::size_t>(games));
  for (const GameRecord& game : result.games) {
    EXPECT_EQ(game.failure, "");
    EXPECT_GE(game.levels.size(), 1u);
    EXPECT_GT(game.virtualMs, 0);
    EXPECT_GT(game.residentKb, 0);
  }
}

TEST(BotGamesTest, GamesInProcessesOfTheirOwn) {
  const RecordingsFolder recordings;
  FleetOptions options = ShortGames(3, 3, 1);
  options.recordingsDir = recordings.path;
  const FleetResult result = RunFleet(options);
  ExpectCleanRun(result, 3, recordings);
  EXPECT_EQ(result.processes.size(), 3u);
}

TEST(BotGamesTest, GamesOneAfterAnotherInOneProcess) {
  const RecordingsFolder recordings;
  FleetOptions options = ShortGames(3, 1, 3);
  options.recordingsDir = recordings.path;
  const FleetResult result = RunFleet(options);
  ExpectCleanRun(result, 3, recordings);
  ASSERT_EQ(result.processes.size(), 1u);
  EXPECT_EQ(result.processes[0].games, 3);
  const Totals totals = Tally(result);
  EXPECT_EQ(totals.endedOnPurpose + totals.levelsPlayed - totals.levelsPassed, 3) << "each game ended once";
}

// A game longer than the cap fails the check; its recording, saved beside
// the report and named in it, replays the process's games up to that moment.
TEST(BotGamesTest, AFailedGameLeavesItsRecordingWhichReplaysToWhereItFailed) {
  const RecordingsFolder recordings;
  FleetOptions options = ShortGames(1, 1, 1);
  options.recordingsDir = recordings.path;
  options.gameCapMs = 30000;
  const FleetResult result = RunFleet(options);
  ASSERT_EQ(result.games.size(), 1u);
  const GameRecord& failed = result.games[0];
  ASSERT_NE(failed.failure, "");
  EXPECT_EQ(failed.recording, recordings.path + "/kelvarin-bot-23-59-00-game-1.rec");
  EXPECT_NE(Failures(result).find("recording: " + failed.recording), std::string::npos) << Failures(result);

  std::ifstream file(failed.recording);
  std::string line, endState;
  const GameFolder folder(KELVARIN_GAME_DIR, fs::temp_directory_path().string());
  GameProcess replay = ReplayProcess(folder);
  while (std::getline(file, line)) {
    if (line.rfind("# end state ", 0) == 0) endState = line.substr(12);
    if (line.rfind("run ", 0) == 0)
      replay.Run(std::stoi(line.substr(4)));
    else if (line[0] != '#')
      replay.Expect(line);
  }
  ASSERT_NE(endState, "");
  EXPECT_EQ(replay.Expect("state"), endState);
  EXPECT_GE(replay.VirtualMs(), options.gameCapMs);
}

// Kept, the recording of a process whose games all held replays them to the
// exit screen, where the program ends by itself as the bot's process did.
TEST(BotGamesTest, AKeptRecordingReplaysTheProcesssGamesToTheirEnd) {
  const RecordingsFolder recordings;
  FleetOptions options = ShortGames(2, 1, 2);
  options.recordingsDir = recordings.path;
  options.keepRecordings = true;
  ASSERT_EQ(Failures(RunFleet(options)), "");
  std::ifstream file(recordings.path + "/kelvarin-bot-23-59-00.rec");
  ASSERT_TRUE(file) << "no recording kept";
  const GameFolder folder(KELVARIN_GAME_DIR, fs::temp_directory_path().string());
  GameProcess replay = ReplayProcess(folder);
  std::string line, endNote;
  while (std::getline(file, line)) {
    if (line.rfind("# end exit ", 0) == 0) endNote = line;
    if (line[0] == '#' || replay.Ended()) continue;
    const std::string reply = replay.Send(line);
    ASSERT_TRUE(reply.rfind("ok", 0) == 0 || replay.Ended()) << line << ": " << reply;
  }
  EXPECT_EQ(endNote, "# end exit 0");
  EXPECT_EQ(replay.Send("state"), "exit 0") << "the replay ends by itself where the process ended";
}

}  // namespace
}  // namespace kelvarin::bot
