// The built game as a process of its own, started in a fresh folder with
// or without its resource files, on a display or a terminal of the test's
// choosing.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace kelvarin::testing {

bool OnPath(const std::string& program);
// The five resource files the build makes are there to copy.
bool ResourcesBuilt();

// A temporary folder, removed with everything in it at the end.
struct TempFolder {
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  std::filesystem::path path;
};

void CopyResources(const std::filesystem::path& folder);

// Starts the game in folder with DISPLAY set to display (unset when empty),
// standard input from /dev/null, its output into folder/output.txt, its
// settings under folder/config and its data under folder/data; options are
// its command line. Without the five files in the folder it is the program
// that has none beside it.
pid_t StartGame(const std::filesystem::path& folder, const std::string& display,
                const std::vector<std::string>& options = {});
// The same with one option.
pid_t StartGame(const std::filesystem::path& folder, const std::string& display,
                const char* option);
// Starts the game in folder on a new pseudo-terminal, with no DISPLAY;
// terminal is the terminal's controlling side.
pid_t StartGameOnTerminal(const std::filesystem::path& folder, int& terminal);

// The exit code once the process has ended, or -1 when it has not ended
// within timeout (then it is killed).
int WaitForExit(pid_t pid, std::chrono::milliseconds timeout);

std::string ReadWhole(const std::filesystem::path& file);
// Waits until the PNG file is there and written whole (it ends with its
// IEND chunk); false when it is not within timeout.
bool AwaitWholePng(const std::filesystem::path& file, std::chrono::milliseconds timeout);

}  // namespace kelvarin::testing
