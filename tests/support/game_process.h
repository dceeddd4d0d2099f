// The built game in a window as a process of its own, started in a fresh
// folder with or without its resource files, on a display or a terminal of
// the test's choosing.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/process.h"

namespace kelvarin::testing {

// How the window program starts in folder: its settings under
// folder/config and its data under folder/data, so that no player's reach a
// test and no test's reach a player; DISPLAY set to display (unset when
// empty); standard input from /dev/null and its output into
// folder/output.txt. Without the five files in the folder it is the
// program that has none beside it.
ProcessStart WindowGameStart(const std::filesystem::path& folder, const std::string& display,
                             const std::vector<std::string>& options = {});

// Starts the game so; options are its command line.
pid_t StartGame(const std::filesystem::path& folder, const std::string& display,
                const std::vector<std::string>& options = {});
// The same with one option.
pid_t StartGame(const std::filesystem::path& folder, const std::string& display,
                const char* option);
// Starts the game in folder on a new pseudo-terminal, with no DISPLAY;
// terminal is the terminal's controlling side.
pid_t StartGameOnTerminal(const std::filesystem::path& folder, int& terminal);

// Waits until the PNG file is there and written whole (it ends with its
// IEND chunk); false when it is not within timeout.
bool AwaitWholePng(const std::filesystem::path& file, std::chrono::milliseconds timeout);

}  // namespace kelvarin::testing
