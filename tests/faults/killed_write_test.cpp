// The game killed (SIGKILL) while it writes the score file. Fault: a
// process that writes the table is killed at a random microsecond of its
// write, hundreds of times in one folder: a writer that rewrites two
// tables in turn without end, a writer that enters one new score, and the
// whole game through the harness as its third initial ends the entry.
// Expected: the file is always the old table or the new one, whole, never
// a mix or a cut; at most one unfinished new table lies beside it, and the
// next write clears it away.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "game/game.h"
#include "game_pid.h"
#include "played_game.h"
#include "score_table.h"
#include "scores/score_file.h"
#include "scores/top_ten.h"
#include "support/fake_device.h"
#include "support/harness_client.h"

namespace kelvarin::testing {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

std::string Bytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void Write(const fs::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

std::vector<Row> Ranked(const std::string& name, int top) {
  std::vector<Row> rows;
  for (int k = 0; k < 10; ++k)
    rows.push_back({name, " " + std::to_string(top - 10 * k), " 2", "07-07-1997"});
  return rows;
}

TopTen TableOf(const std::vector<Row>& rows) {
  TopTen table;
  for (std::size_t k = 0; k < table.size(); ++k)
    table[k] = {rows[k].name, rows[k].score, rows[k].level, rows[k].date,
                ScoreValue(rows[k].score)};
  return table;
}

// A process of its own, made by fork, that runs the work and is killed or
// ends on its own.
class Writer {
 public:
  explicit Writer(const std::function<void()>& work) : pid_(fork()) {
    if (pid_ == 0) {
      work();
      _exit(0);
    }
  }
  // Kills it after the delay; true when it was still running then.
  bool KillAfter(std::chrono::microseconds delay) {
    std::this_thread::sleep_for(delay);
    const bool running = waitpid(pid_, nullptr, WNOHANG) == 0;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    return running;
  }
  void Finish() { waitpid(pid_, nullptr, 0); }

 private:
  pid_t pid_;
};

// The score file's folder as the current directory, where the score file
// operations work.
class KilledWriteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "kelvarin-killed-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
    previous_ = fs::current_path();
    fs::current_path(folder_);
  }
  void TearDown() override {
    fs::current_path(previous_);
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }

  fs::path File() const { return folder_ / ScoreFile; }
  std::size_t LeftOver() const { return LeftBehind(folder_.string()).size(); }

  fs::path folder_;
  fs::path previous_;
  std::mt19937 random_{20240229};
};

TEST_F(KilledWriteTest, WriterOfTwoTablesInTurnLeavesOneOfThemWhole) {
  const TopTen first = TableOf(Ranked("ONE", 900));
  const TopTen second = TableOf(Ranked("TWO", 800));
  WriteScoreFile(first);
  const std::string firstBytes = Bytes(File());
  WriteScoreFile(second);
  const std::string secondBytes = Bytes(File());
  std::uniform_int_distribution<int> delay(0, 6000);
  int killedRunning = 0;
  for (int round = 0; round < 300; ++round) {
    Writer writer([&] {
      for (;;) {
        WriteScoreFile(first);
        WriteScoreFile(second);
      }
    });
    killedRunning += writer.KillAfter(std::chrono::microseconds(delay(random_)));
    const std::string bytes = Bytes(File());
    ASSERT_TRUE(bytes == firstBytes || bytes == secondBytes)
        << "round " << round << ": " << TableFault(bytes);
    ASSERT_LE(LeftOver(), 1u) << "round " << round;
  }
  EXPECT_EQ(killedRunning, 300);
  WriteScoreFile(first);
  EXPECT_EQ(LeftOver(), 0u) << "the next write clears what a killed one left";
}

// What killed writers leave beside the score file, and names that only
// look like it. Expected: the next write clears away the new tables of
// writers that no longer run and leaves every other name alone.
struct Leftover {
  const char* what;
  std::function<std::string()> name;
  bool cleared;
};

// A process id that no process has any more: a child's, once it is gone.
pid_t GoneProcess() {
  const pid_t child = fork();
  if (child == 0) _exit(0);
  waitpid(child, nullptr, 0);
  return child;
}

std::string Temporary(const std::string& file, pid_t writer) {
  return file + "." + std::to_string(writer) + ".tmp";
}

TEST_F(KilledWriteTest, NextWriteClearsOnlyWhatGoneWritersLeft) {
  const Leftover leftovers[] = {
      {"a gone writer's table", [] { return Temporary(ScoreFile, GoneProcess()); }, true},
      {"a running writer's table", [] { return Temporary(ScoreFile, getppid()); }, false},
      {"no process id", [] { return std::string(ScoreFile) + ".tmp"; }, false},
      {"not a process id", [] { return std::string(ScoreFile) + ".12x.tmp"; }, false},
      {"a negative process id", [] { return std::string(ScoreFile) + ".-5.tmp"; }, false},
      {"another file's table", [] { return Temporary("KELVARIN.SC", GoneProcess()); }, false},
      {"another ending",
       [] { return std::string(ScoreFile) + "." + std::to_string(GoneProcess()) + ".bak"; }, false},
  };
  for (const Leftover& leftover : leftovers) {
    SCOPED_TRACE(leftover.what);
    const std::string name = leftover.name();
    Write(folder_ / name, "left over");
    WriteScoreFile(TableOf(Ranked("NOW", 500)));
    EXPECT_EQ(fs::exists(folder_ / name), !leftover.cleared) << name;
    fs::remove(folder_ / name);
  }
}

// Enters a score of 55 on level 3 into the table in the current folder.
void EnterNewScore() {
  FakeDevice device;
  Machine pc(device);
  Game game(pc);
  game.state.score = 55;
  game.state.level = 3;
  InsertScore(game, "NEW");
}

TEST_F(KilledWriteTest, NewScoreKilledAtAnyMomentLeavesTheOldTableOrTheNew) {
  const std::string old = TableBytes(Ranked("OLD", 100));
  Write(File(), old);
  // One write that is not killed gives the new table, and how long a
  // writer takes from its start to its end.
  const auto start = Clock::now();
  Writer(EnterNewScore).Finish();
  const auto whole = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start);
  const std::string updated = Bytes(File());
  ASSERT_NE(updated, old);
  ASSERT_EQ(TableFault(updated), "");

  std::uniform_int_distribution<long> delay(0, whole.count() * 3 / 2);
  int sawOld = 0, sawNew = 0;
  for (int round = 0; round < 250; ++round) {
    Write(File(), old);
    Writer(EnterNewScore).KillAfter(std::chrono::microseconds(delay(random_)));
    const std::string bytes = Bytes(File());
    ASSERT_TRUE(bytes == old || bytes == updated) << "round " << round << ": " << TableFault(bytes);
    (bytes == old ? sawOld : sawNew) += 1;
    // Its new table, and the lock file it held, which the next writer takes
    // and clears.
    ASSERT_LE(LeftOver(), 2u) << "round " << round;
  }
  EXPECT_GT(sawOld, 0) << "some kills came before the new table";
  EXPECT_GT(sawNew, 0) << "some kills came after it";
  Writer(EnterNewScore).Finish();
  EXPECT_EQ(LeftOver(), 0u) << "the next write clears what a killed one left";
}

// A game through the harness at its initials entry, two initials typed:
// the third ends the entry, and the table is written within the run that
// follows it.
class GameAtTheThirdInitial {
 public:
  GameAtTheThirdInitial() : pid_(GamePid(game_)) {
    StartLevel(game_);
    LoseWithAScore(game_);
    EXPECT_TRUE(InitialsAsked(game_));
    game_.Send("text ab");
    game_.Run(100);
    before_ = game_.ReadFile(ScoreFile);
    game_.Send("key c");
  }
  // Lets the run that writes the table go and kills the game after the
  // delay; how long the run lasted when it was not killed.
  std::chrono::microseconds RunKilledAfter(std::optional<std::chrono::microseconds> delay) {
    const auto start = Clock::now();
    std::thread run([&] { game_.Send("run 200"); });
    if (delay) {
      std::this_thread::sleep_for(*delay);
      kill(pid_, SIGKILL);
    }
    run.join();
    return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start);
  }
  const std::string& Before() const { return before_; }
  std::string Now() const { return game_.ReadFile(ScoreFile); }
  std::size_t LeftOver() const { return LeftBehind(game_.Folder()).size(); }

 private:
  HarnessClient game_;
  pid_t pid_;
  std::string before_;
};

TEST(KilledGameTest, GameKilledAroundTheWriteOfItsInitialsLeavesTheOldTableOrTheNew) {
  std::string updated;
  std::chrono::microseconds whole{};
  {
    GameAtTheThirdInitial game;
    ASSERT_EQ(game.Before(), DefaultTableBytes());
    whole = game.RunKilledAfter(std::nullopt);
    updated = game.Now();
    ASSERT_EQ(TableFault(updated), "");
    ASSERT_NE(updated, game.Before());
  }
  std::mt19937 random(1996);
  std::uniform_int_distribution<long> delay(0, whole.count());
  int sawOld = 0, sawNew = 0;
  for (int round = 0; round < 60; ++round) {
    GameAtTheThirdInitial game;
    game.RunKilledAfter(std::chrono::microseconds(delay(random)));
    const std::string bytes = game.Now();
    ASSERT_TRUE(bytes == game.Before() || bytes == updated)
        << "round " << round << ": " << TableFault(bytes);
    (bytes == updated ? sawNew : sawOld) += 1;
    // Its new table and the lock file it held, at most.
    ASSERT_LE(game.LeftOver(), 2u) << "round " << round;
  }
  EXPECT_GT(sawOld, 0) << "some kills came before the new table";
  EXPECT_GT(sawNew, 0) << "some kills came after it";
}

}  // namespace
}  // namespace kelvarin::testing
