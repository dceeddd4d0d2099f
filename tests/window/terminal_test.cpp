// The game started from a terminal or with nowhere to show anything: the
// missing-files message on the terminal waits for one key, read raw, and
// leaves the terminal as it found it, after a key or a stop signal; without a terminal or a display
// the program ends at once instead of waiting for a key nobody can give.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <thread>

#include "support/game_process.h"

namespace kelvarin::testing {
namespace {

using namespace std::chrono_literals;

// Reads what the terminal shows until it holds text.
std::string ReadUntil(int terminal, const std::string& text, std::chrono::milliseconds timeout) {
  std::string shown;
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (shown.find(text) == std::string::npos && std::chrono::steady_clock::now() < end) {
    pollfd ready{terminal, POLLIN, 0};
    if (poll(&ready, 1, 100) <= 0) continue;
    char buffer[256];
    const ssize_t n = read(terminal, buffer, sizeof buffer);
    if (n <= 0) break;
    shown.append(buffer, static_cast<std::size_t>(n));
  }
  return shown;
}

bool Echoes(int terminal) {
  termios settings{};
  tcgetattr(terminal, &settings);
  return settings.c_lflag & ECHO;
}

// Waits until the game has set the terminal to read single keys without
// echo; false when it has not within the timeout.
bool AwaitRawKeys(int terminal, std::chrono::milliseconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (Echoes(terminal)) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(10ms);
  }
  return true;
}

TEST(Terminal, MissingFilesMessageWaitsForOneKeyAndLeavesTheTerminalAsItWas) {
  TempFolder folder;
  int terminal = -1;
  const pid_t pid = StartGameOnTerminal(folder.Path(), terminal);
  ASSERT_GT(pid, 0);
  EXPECT_NE(ReadUntil(terminal, "NEEDS FILES", 10s).find("NEEDS FILES"), std::string::npos);
  EXPECT_TRUE(AwaitRawKeys(terminal, 5s)) << "keys are read without echo";
  EXPECT_EQ(WaitForExit(pid, 0ms), -1) << "the message waits for a key";
  close(terminal);
}

TEST(Terminal, OneKeyEndsTheMissingFilesMessage) {
  TempFolder folder;
  int terminal = -1;
  const pid_t pid = StartGameOnTerminal(folder.Path(), terminal);
  ASSERT_GT(pid, 0);
  ReadUntil(terminal, "NEEDS FILES", 10s);
  ASSERT_TRUE(AwaitRawKeys(terminal, 5s));
  ASSERT_EQ(write(terminal, "x", 1), 1);
  EXPECT_EQ(WaitForExit(pid, 5s), 1);
  EXPECT_TRUE(Echoes(terminal)) << "the terminal is set back";
  close(terminal);
}

TEST(Terminal, AStopSignalEndsTheMissingFilesMessageAtOnce) {
  for (const int signal : {SIGTERM, SIGINT}) {
    TempFolder folder;
    int terminal = -1;
    const pid_t pid = StartGameOnTerminal(folder.Path(), terminal);
    ASSERT_GT(pid, 0);
    ReadUntil(terminal, "NEEDS FILES", 10s);
    ASSERT_TRUE(AwaitRawKeys(terminal, 5s));
    kill(pid, signal);
    EXPECT_EQ(WaitForExit(pid, 1s), 0) << "signal " << signal;
    EXPECT_TRUE(Echoes(terminal)) << "the terminal is set back";
    close(terminal);
  }
}

TEST(NoDisplay, MissingFilesEndTheProgramAtOnceWhenNobodyCanReadTheMessage) {
  TempFolder folder;
  const pid_t pid = StartGame(folder.Path(), "");
  EXPECT_EQ(WaitForExit(pid, 10s), 1);
  EXPECT_NE(FileBytes(folder.Path() / "output.txt").find("NEEDS FILES"), std::string::npos);
}

TEST(NoDisplay, AGameWithoutAWindowEndsWithCodeOneAndSaysWhy) {
  if (!ResourcesBuilt()) GTEST_SKIP() << "the resource files are not built";
  TempFolder folder;
  CopyResources(folder.Path());
  const pid_t pid = StartGame(folder.Path(), "");
  EXPECT_EQ(WaitForExit(pid, 10s), 1);
  EXPECT_NE(FileBytes(folder.Path() / "output.txt").find("cannot open its window"),
            std::string::npos);
}

}  // namespace
}  // namespace kelvarin::testing
